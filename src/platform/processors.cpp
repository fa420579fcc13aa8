#include "platform/processors.h"

#include <QThread>

#include <algorithm>

#include <sched.h>

int processorsAvailable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    // A mask larger than the set above: the processors the system has.
    return std::max(1, QThread::idealThreadCount());
}
