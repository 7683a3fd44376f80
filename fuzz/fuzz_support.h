// Shared by the fuzz targets: property checks and a scratch working folder.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <string>

// A violated property aborts, which libFuzzer reports as a crash with the
// input that caused it.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            fprintf(stderr, "%s:%d: property violated: %s\n", __FILE__, __LINE__, #condition); \
            abort();                                                                            \
        }                                                                                       \
    } while (0)

namespace fuzz {

// Makes a fresh folder with data/ and stage/ under $TMPDIR (else /dev/shm,
// else /tmp) and
// enters it, the first time it is called: the game's paths are relative to
// the working directory. It is removed when the process ends. Call it from
// the first input, not from LLVMFuzzerInitialize: libFuzzer reads the corpus
// folders named on its command line after that.
void enter_scratch_dir();

void write_file(const char* path, const std::string& bytes);
std::string read_file(const char* path);

}  // namespace fuzz
