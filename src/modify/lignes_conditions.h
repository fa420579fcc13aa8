// What the condition editor and the condition-set chooser work on: the eight
// rows of the batch modification dialog, their conditions and the current
// condition set. The dialog offers it; the two smaller dialogs take it.
#pragma once

#include "config/fichier_conditions.h"
#include "config/chemins_configuration.h"

#include <QString>

class QWidget;

// The condition of one row: its code in Tag ("", "1", "2", "3") and its
// comparison text in Text; never shown.
struct StockCondition {
    QString Tag;
    QString Text;
};

class LignesConditions {
public:
    LignesConditions() = default;
    LignesConditions(const LignesConditions&) = delete;
    LignesConditions& operator=(const LignesConditions&) = delete;
    virtual ~LignesConditions() = default;

    // The dialog holding the rows: parent of the smaller dialogs, its title theirs.
    virtual QWidget& dialogueLignes() = 0;
    // The row whose condition the editor edits.
    virtual int ligneConditionEditee() const = 0;
    // The property's name as the editor shows it: the chosen entry's text or the user name.
    virtual QString nomProprieteLigne(int i) const = 0;
    // Row i's condition.
    virtual const StockCondition& conditionLigne(int i) const = 0;
    // Sets row i's condition and its button's look.
    virtual void definirCondition(int i, const QString& code, const QString& texte) = 0;
    // Writes the eight rows to the current set's file; one message when that
    // fails, or when that file was not read (its rows then stand for nothing
    // and it stays as it was).
    virtual bool EcrireConditions() = 0;
    // Empties the rows and reads the current set's file into them; true when
    // the whole file was read.
    virtual bool lireConditions() = 0;
    // False while the current set's file exists but was not read (too large,
    // unreadable): the rows do not stand for it.
    virtual bool conditionsLues() const = 0;
    // While that file was not read: whether the user has changed the rows
    // since (edits that cannot be saved in it).
    virtual bool lignesModifieesSansFichier() const = 0;
    // Empties all eight rows (a new condition set, whose rows are its own).
    virtual void viderLignes() = 0;
    // Puts the rows read into the dialog, in record order (choice or name first).
    virtual void appliquerConditions(const LectureConditions& lecture) = 0;
    // Shows the name of the current condition set.
    virtual void afficherNomConditions(const QString& nom) = 0;
    // The configuration's files: the current condition set's name and the
    // choice file that stores it.
    virtual FichiersConfiguration& fichiersConfiguration() = 0;
};
