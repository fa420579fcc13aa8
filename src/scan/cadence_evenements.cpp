/*
 * Answers true at the first call, then only once the clock has moved by at least the interval
 * since the last true answer.
 */
#include "scan/cadence_evenements.h"

CadenceEvenements::CadenceEvenements(qint64 intervalleMs, std::function<qint64()> horloge)
    : intervalle_(intervalleMs)
    , horloge_(std::move(horloge))
{
    if (!horloge_) {
        montre_.start();
        horloge_ = [this] { return montre_.elapsed(); };
    }
}

bool CadenceEvenements::maintenant()
{
    const qint64 t = horloge_();
    // With an interval of 30 and a last true answer at 100, a call at 120 gives false and a call
    // at 130 gives true.
    if (premier_ || t - dernier_ >= intervalle_) {
        premier_ = false;
        dernier_ = t;
        return true;
    }
    return false;
}
