// The peak resident memory of the process, as the memory benchmarks report it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// VmHWM of the process so far, in KiB (-1 when unknown).
inline long peakKiB()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::atol(line + 6);
    }
    std::fclose(f);
    return kib;
}
