// The peak resident memory of a process, and figures measured in a child
// process of their own, as the memory tests and benchmarks take them.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstddef>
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

// Runs `mesurer` in a forked child and gives back the figures it returned
// (std::array<long, N>), so that the child's peak memory is its own; every
// figure -1 when the child could not be started or gave nothing.
template <std::size_t N, class Mesure>
std::array<long, N> figuresOfAChild(Mesure mesurer)
{
    std::array<long, N> figures;
    figures.fill(-1);
    int fds[2];
    if (::pipe(fds) != 0)
        return figures;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::array<long, N> found = mesurer();
        [[maybe_unused]] const auto n = ::write(fds[1], found.data(), sizeof found);
        ::_exit(0);
    }
    ::close(fds[1]);
    if (child < 0 || ::read(fds[0], figures.data(), sizeof figures) != ssize_t(sizeof figures))
        figures.fill(-1);
    ::close(fds[0]);
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    return figures;
}
