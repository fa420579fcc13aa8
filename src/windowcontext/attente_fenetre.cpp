/*
 * Keeps one Retenue per held control, with a wait count and the state to restore. retenir disables
 * a control on its first hold and records its current enabled state; relacher restores the decided
 * state when the count reaches zero; decider applies at once or only updates the record. Example:
 * two retenir, then decider(true), then one relacher leaves the control disabled; the second
 * relacher enables it.
 */
#include "windowcontext/attente_fenetre.h"

#include <QAction>
#include <QWidget>

namespace {

// Objects that are neither widgets nor actions count as disabled, and activer leaves them
// untouched.
bool actif(const QObject* o)
{
    if (const auto* w = qobject_cast<const QWidget*>(o))
        return w->isEnabled();
    if (const auto* a = qobject_cast<const QAction*>(o))
        return a->isEnabled();
    return false;
}

void activer(QObject* o, bool oui)
{
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(oui);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(oui);
}

} // namespace

AttenteFenetre::Retenue* AttenteFenetre::trouver(const QObject* controle)
{
    for (Retenue& r : retenues_)
        if (r.controle == controle)
            return &r;
    return nullptr;
}

void AttenteFenetre::retenir(const QList<QObject*>& controles)
{
    // Controls destroyed meanwhile leave the list.
    retenues_.removeIf([](const Retenue& r) { return !r.controle; });
    // A control given twice in the list is counted twice and needs two releases.
    for (QObject* c : controles) {
        if (!c)
            continue;
        if (Retenue* r = trouver(c)) {
            ++r->attentes;
            continue;
        }
        retenues_.append({c, 1, actif(c)});
        activer(c, false);
    }
}

void AttenteFenetre::relacher(const QList<QObject*>& controles)
{
    for (QObject* c : controles) {
        Retenue* r = c ? trouver(c) : nullptr;
        if (!r || --r->attentes > 0)
            continue;
        // decide is copied before removeIf, which removes the entry r points to.
        const bool decide = r->decide;
        retenues_.removeIf([c](const Retenue& x) { return x.controle == c; });
        activer(c, decide);
    }
}

void AttenteFenetre::decider(QObject* controle, bool actif)
{
    if (!controle)
        return;
    if (Retenue* r = trouver(controle))
        r->decide = actif;
    else
        activer(controle, actif);
}

bool AttenteFenetre::retenu(const QObject* controle) const
{
    for (const Retenue& r : retenues_)
        if (r.controle == controle)
            return true;
    return false;
}
