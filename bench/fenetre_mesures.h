// What the benchmarks of windows measure besides the time: the longest time
// the application went without handling its events while a gesture ran, and
// the peak resident memory of the process.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>

// Runs `geste` while a timer ticking every millisecond measures the longest
// time between two rounds of the application's events; gives the time the
// gesture took, in milliseconds, and that longest gap in `ecartMaxMs`.
inline double mesurerAvecEcarts(const std::function<void()>& geste, double* ecartMaxMs)
{
    QElapsedTimer montre;
    QElapsedTimer depuis;
    double ecart = 0;
    QTimer battement;
    battement.setInterval(1);
    QObject::connect(&battement, &QTimer::timeout, [&] {
        ecart = std::max(ecart, double(depuis.nsecsElapsed()) / 1e6);
        depuis.restart();
    });
    battement.start();
    depuis.start();
    montre.start();
    geste();
    const double ms = double(montre.nsecsElapsed()) / 1e6;
    ecart = std::max(ecart, double(depuis.nsecsElapsed()) / 1e6);
    battement.stop();
    *ecartMaxMs = ecart;
    return ms;
}

// The process's peak resident memory as the counter peak_MiB (run one
// benchmark per process for a clean peak).
inline void memoireMaximale(benchmark::State& state)
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
