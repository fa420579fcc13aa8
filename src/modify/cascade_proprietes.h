// The property lists of the four summary rows of the batch modification
// dialog, without widgets: row k offers "[none]" and the nine properties less
// those chosen in the rows above it, in a fixed order; a choice in a row
// rebuilds the lists below it. Each entry carries the property's identity, so
// nothing depends on a caption (a language file may empty or repeat captions).
#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

// The nine summary properties the run can write, in the order it writes them.
enum class ProprieteResume {
    Aucune = 0, // "[none]"
    Titre,
    Auteur,
    Sujet,
    MotsCles,
    Commentaires,
    Revision,
    Responsable,
    Societe,
    Categorie,
};

inline constexpr int kProprietesResume = 9;

// The caption of a property (TexteMetadata), or "[none]" (TexteModify(7)).
QString legendePropriete(ProprieteResume p);

class CascadeProprietes {
public:
    struct Ligne {
        QList<ProprieteResume> entrees; // the list, in order
        int choix = -1;                 // entry chosen, -1 for none
        bool listeActive = false;
        // A property is chosen: the value box is white and the condition button enabled.
        bool enUsage() const { return choix > 0 && choix < entrees.size(); }
        ProprieteResume propriete() const
        {
            return enUsage() ? entrees[choix] : ProprieteResume::Aucune;
        }
    };

    // What a choice did to the rows, for the dialog to mirror on its widgets.
    struct Effet {
        // Rows (from the chosen one down) that lost their choice, value and
        // condition: their condition button goes back to normal and is disabled.
        int premiereLigneVidee = 4; // 4: none
        // Rows whose list was rebuilt or emptied (k + 1 to 3); their value box
        // turns grey, their values and conditions stay.
        int premiereLigneReconstruite = 4;
    };

    // Row 0 offers the ten entries with nothing chosen; rows 1 to 3 are empty and disabled.
    CascadeProprietes();

    const Ligne& ligne(int k) const { return lignes_[std::size_t(k)]; }

    // Chooses entry n (-1 for none) in row k and runs the cascade. An entry
    // number the list does not have changes nothing (no value).
    std::optional<Effet> choisir(int k, int n);

private:
    std::array<Ligne, 4> lignes_;
};
