// Fuzzes the reading of "heads.ini": only heads 1 to 8 are renamed, every
// name stays terminated within its 24 bytes and printable, the names of the
// other kinds never change.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "screens/asset_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    for (int i = 0; i < KIND_COUNT; ++i) snprintf(kinds[i].name, KIND_NAME_SIZE, "kind%d", i);
    read_head_names(file);
    fclose(file);
    for (int i = 0; i < KIND_COUNT; ++i) {
        const char* name = kinds[i].name;
        size_t length = strnlen(name, KIND_NAME_SIZE);
        if (length == 0 || length >= static_cast<size_t>(KIND_NAME_SIZE)) abort();
        for (size_t c = 0; c < length; ++c)
            if (name[c] < 33 || name[c] > 126) abort();
        char fixed[KIND_NAME_SIZE];
        snprintf(fixed, sizeof fixed, "kind%d", i);
        if (i >= HEAD_COUNT && strcmp(name, fixed) != 0) abort();
    }
    return 0;
}
