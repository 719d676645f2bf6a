// Seals datafiles after the build has made them, so that start-up can tell
// a damaged file from a good one: seal_datafile FILE...
#include <cstdio>

#include "store/datafile_seal.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: seal_datafile FILE...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (!seal_datafile(argv[i])) {
            fprintf(stderr, "seal_datafile: cannot seal %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
