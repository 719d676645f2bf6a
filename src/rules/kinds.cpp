// The kinds table: types and first names, and the renaming of heads.
#include "rules/kinds.h"

ObjectKind kinds[KIND_COUNT];

namespace {

constexpr int HEADS_INI_LINE_BYTES = 24;

struct KindName {
    KindType type;
    const char* name;
};

constexpr KindName KIND_NAMES[KIND_COUNT] = {
    {KIND_HEAD, "Bimbom"},       {KIND_HEAD, "Zorna"},        {KIND_HEAD, "Ulmar"},
    {KIND_HEAD, "Erkot"},        {KIND_HEAD, "Pelto"},        {KIND_HEAD, "Dravi"},
    {KIND_HEAD, "Kastrel"},      {KIND_HEAD, "Mundel"},       {KIND_PIMMET, "Pimmet"},
    {KIND_SKARVEL, "Skarvel"},   {KIND_MINUS_POINTS, "-Points"},
    {KIND_SPEED_DOWN, "Speed-Down"}, {KIND_SPEED_UP, "Speed-Up"}, {KIND_POINTS, "Points"},
    {KIND_MACHINE_GUN, "Machine Gun"}, {KIND_SMART_BOMB, "Smart Bomb"},
};

}  // namespace

void name_kinds()
{
    for (int i = 0; i < KIND_COUNT; ++i) {
        kinds[i].type = KIND_NAMES[i].type;
        snprintf(kinds[i].name, KIND_NAME_SIZE, "%s", KIND_NAMES[i].name);
    }
}

KindIndex kind_index(const ObjectKind* kind)
{
    return static_cast<KindIndex>(kind - kinds);
}

// A name ends at its first byte that is not a printable character, so that
// every name draws as written.
void read_head_names(FILE* file)
{
    char line[HEADS_INI_LINE_BYTES];
    while (fgets(line, sizeof line, file)) {
        int number = 0;
        char name[KIND_NAME_SIZE] = "";
        if (sscanf(line, "%d=%23s", &number, name) != 2)
            continue;
        int n = 0;
        while (name[n] >= 33 && name[n] <= 126)
            ++n;
        name[n] = '\0';
        if (n > 0 && number >= 1 && number <= HEAD_COUNT)
            snprintf(kinds[number - 1].name, KIND_NAME_SIZE, "%s", name);
    }
}
