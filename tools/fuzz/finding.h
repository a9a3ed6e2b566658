// What the fuzz targets do when a property fails: name it, then stop the
// run as a crash, so that libFuzzer keeps the input.
#pragma once

#include <cstdio>

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    __builtin_trap();
}
