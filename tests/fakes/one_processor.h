// Runs a piece of work with the calling thread allowed a single processor,
// as a container or `taskset` would allow it.
#pragma once

#include <optional>
#include <sched.h>

// What `work` returns when run on the first processor of the calling
// thread's mask alone; the mask is given back afterwards. Nothing when the
// mask cannot be read or narrowed.
template <typename Work>
auto onOneProcessor(Work work) -> std::optional<decltype(work())>
{
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof all, &all) != 0)
        return std::nullopt;
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0)
        return std::nullopt;
    auto result = work();
    sched_setaffinity(0, sizeof all, &all);
    return result;
}
