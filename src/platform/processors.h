// The processors the program may run on.
#pragma once

// How many processors the process may run on (its affinity mask, which a
// container or `taskset` narrows), at least 1.
int processorsAvailable();
