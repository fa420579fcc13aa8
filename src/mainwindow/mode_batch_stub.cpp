// Placeholder until the batch mode is built.
#include "mainwindow/mode_batch.h"

#include <cstdio>

int runBatchMode(const QStringList&)
{
    std::fputs("Batch mode is not available yet\n", stderr);
    return 1;
}
