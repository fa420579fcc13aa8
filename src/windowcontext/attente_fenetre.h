// The main window's wait state, held in one place: the scan and a report
// each disable a group of controls (buttons, menu items, whole menus) while
// they run, and may run inside one another. A control held by a wait stays
// disabled until the last wait that holds it ends, whatever the program
// decides for it meanwhile; it then takes the state decided last (or the one
// it had before the first wait, when nothing was decided meanwhile).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class AttenteFenetre {
public:
    // Disables the controls (QWidget or QAction) for one more wait.
    void retenir(const QList<QObject*>& controles);
    // Ends one wait on the controls: those no other wait holds take their
    // decided state.
    void relacher(const QList<QObject*>& controles);
    // Enables or disables a control as the program decides: at once when no
    // wait holds it, else when the last wait on it ends.
    void decider(QObject* controle, bool actif);
    // Whether a wait holds the control.
    bool retenu(const QObject* controle) const;

private:
    struct Retenue {
        QPointer<QObject> controle;
        int attentes = 0;
        bool decide = false; // the state the control takes when released
    };
    Retenue* trouver(const QObject* controle);

    QList<Retenue> retenues_;
};
