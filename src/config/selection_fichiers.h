// The rules of the file selection dialog without its widgets: which option
// a stored selection opens on, the checks of OK and the selection it stores.
#pragma once

#include "config/options_configuration.h"

#include <QString>

#include <optional>

namespace selectionfichiers {

// The three options, in their order in the dialog.
enum Option { Metadonnees = 0, Extensions = 1, Tout = 2 };

// What the dialog shows.
struct Saisie {
    // The kinds' boxes, in their order (kGenresInclus).
    GenresInclus genres;
    int option = Tout;
    QString inclure;   // the two lists as typed
    QString exclure;
    bool caches = true;
};

// The dialog's state at opening: all files wins over the extension lists.
Saisie SaisieDepuis(const OptionsConfiguration& options);

// Why OK refuses the input: the index of its TexteSelect message (11
// forbidden characters, 13 missing extensions, 12 no kind of metadata), or no
// value when it is accepted. The include list is checked first.
std::optional<int> RefusSaisie(const Saisie& saisie);

// The selection OK stores over the current options: the lists without any
// white space (letters keep their case) and their upper-case copies.
OptionsConfiguration OptionsDepuis(const Saisie& saisie, OptionsConfiguration options);

} // namespace selectionfichiers
