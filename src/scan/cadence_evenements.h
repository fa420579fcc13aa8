// When a long loop on the window's thread hands control back to the message
// loop: at its first step (so that what was queued before the loop is handled
// at once), then each time a set time has gone by since the last hand-back.
// Handing back at every step of a loop over 100,000 files costs more than the
// work itself; handing back every few tens of milliseconds keeps the window
// responsive at a cost nobody measures.
#pragma once

#include <QElapsedTimer>
#include <functional>

class CadenceEvenements {
public:
    // The time between two hand-backs, in milliseconds.
    static constexpr qint64 kIntervalleMs = 30;

    // `horloge` gives the time in milliseconds (tests drive it); by default a
    // monotonic clock started with the object.
    explicit CadenceEvenements(qint64 intervalleMs = kIntervalleMs, std::function<qint64()> horloge = {});
    CadenceEvenements(const CadenceEvenements&) = delete;
    CadenceEvenements& operator=(const CadenceEvenements&) = delete;

    // True at the first call, then at the first call at least the interval
    // after the last call that gave true.
    bool maintenant();

private:
    qint64 intervalle_;
    std::function<qint64()> horloge_;
    QElapsedTimer montre_;
    qint64 dernier_ = 0;
    bool premier_ = true;
};
