// The batch modification run without widgets: what the dialog's rows ask for
// (checked before anything is written), the conditions on each property's
// current value, the work on each file through the property component, and the
// end-of-run report of the files that were not saved or saved in part.
#pragma once

#include "modify/cascade_proprietes.h"
#include "platform/property_component.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// One summary row as the dialog holds it: the property (by identity), the new
// value, the condition code and the comparison text.
struct SaisieResume {
    ProprieteResume propriete = ProprieteResume::Aucune;
    QString valeur;
    QString code;
    QString texteComparaison;
};

// One user row: the property's name, the new value, the condition.
struct SaisieUtilisateur {
    QString nom;
    QString valeur;
    QString code;
    QString texteComparaison;
};

// The condition of a request on a property's current value.
struct ConditionDemande {
    QString comparaison;      // trimmed; not empty: equals (or differs) this text
    bool siVide = false;      // code "1"
    bool siDifferent = false; // code "3"
};

struct DemandeResume {
    bool ecrire = false;
    QString valeur;                        // trimmed
    qint32 revision = 1;                   // the revision number to write
    ConditionDemande condition;
    std::optional<qint32> comparaisonRevision; // the revision row's comparison number
};

struct DemandeUtilisateur {
    bool active = false; // the trimmed name is not empty
    QString nom;
    QString valeur;
    ConditionDemande condition;
};

struct DemandeModification {
    // Indexed by ProprieteResume - 1, in the order the run writes them.
    std::array<DemandeResume, kProprietesResume> resume;
    std::array<DemandeUtilisateur, 4> utilisateur;

    bool aUneLigneUtilisateur() const;
    bool aUneDemande() const;
};

enum class RefusDemande {
    Aucun,
    RevisionNonNumerique, // TexteModify(21)
    AucunePropriete,      // TexteModify(22)
};

struct PreparationDemande {
    RefusDemande refus = RefusDemande::Aucun;
    DemandeModification demande;
};

// The checks of the rows, in the dialog's order: the revision value must be a
// number (empty writes 1) that fits 32 bits; a revision comparison text of an
// equals or differs condition must be a whole number; at least one row must ask
// for something.
PreparationDemande preparerDemande(const std::array<SaisieResume, 4>& resume,
                                   const std::array<SaisieUtilisateur, 4>& utilisateur);

// One file to work on: its position in the dialog's list, the entry as shown
// and its real path.
struct CibleModification {
    int position = 0;
    QString entree;
    QString chemin;
};

struct EchecFichier {
    QString entree;
    QString raison;
};

struct RapportModification {
    int enregistres = 0;                // files saved (ProprietesModifiees)
    QStringList sansProprietes;         // entries of the files holding no property set at all
    // Refused, failed, damaged or unreadable, or with every change refused:
    // left as they were.
    QList<EchecFichier> nonEnregistres;
    QList<EchecFichier> partiels;       // changed, with some of their requests refused
    QList<EchecFichier> remarques;      // saved, with something the save had to say of them
};

// Called after each file, with its position in the list.
using ProgressionModification = std::function<void(int position)>;

// Works the files one at a time: open for writing, the summary requests in
// table order and the user rows, each under its condition, then the save.
// A file is saved whole or left as it was.
RapportModification executerModification(PropertyComponent& composant, const DemandeModification& demande,
                                         const QList<CibleModification>& cibles, bool estNTFS,
                                         const ProgressionModification& progression = {});

// The end-of-run message: how many files were saved, how many were not, the
// names and reasons of the first few, and the files changed in part; empty
// when every file was saved whole. Its details name every file the text leaves out, with its
// reason (empty when the text names them all). Fixed English, like the
// reasons the property component gives.
struct MessageFinModification {
    QString texte;
    QString details;
};
MessageFinModification messageFinModification(const RapportModification& rapport);

// How many failed files the message names before it only counts.
inline constexpr int kEchecsNommes = 5;
