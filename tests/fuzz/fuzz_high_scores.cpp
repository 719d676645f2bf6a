// Fuzzes the reading of "high.dat": whatever the file holds, the table is
// ten rows, best first, each name at most 15 printable characters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    memset(high_scores, 0x5a, sizeof high_scores);  // leftovers must not survive
    read_high_scores(file);
    fclose(file);
    for (int i = 0; i < HIGH_SCORE_ROWS; ++i) {
        const HighScoreEntry& row = high_scores[i];
        size_t length = strnlen(row.name, HIGH_SCORE_NAME_SIZE);
        if (length > 15) abort();
        for (size_t c = 0; c < length; ++c)
            if (row.name[c] < 33 || row.name[c] > 126) abort();
        if (i > 0 && high_scores[i - 1].score < row.score) abort();
    }
    return 0;
}
