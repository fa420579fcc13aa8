// The file-selection switches, one per kind of file the program reads itself:
// one type for the configuration, the file-selection dialog and the scan, in
// the order the dialog shows them and the configuration file stores them.
#pragma once

#include <array>
#include <cstddef>

// Off by default, as a configuration file that lacks a switch's key reads (the
// scan's own options start all on, and say why: scan/parcours_dossier.h).
struct GenresInclus {
    bool InclureOffice = false; // files of no reader: their OLE property sets
    bool InclureOO = false;
    bool InclureHTML = false;
    bool InclurePDF = false;
    bool InclureJPEG = false;
    bool InclureXMP = false;

    // Every switch on.
    static constexpr GenresInclus tous() { return {true, true, true, true, true, true}; }

    friend bool operator==(const GenresInclus&, const GenresInclus&) = default;
};

// The switches in their order: the dialog's boxes and the stored keys.
inline constexpr std::array<bool GenresInclus::*, 6> kGenresInclus = {
    &GenresInclus::InclureOffice, &GenresInclus::InclureOO,   &GenresInclus::InclureHTML,
    &GenresInclus::InclurePDF,    &GenresInclus::InclureJPEG, &GenresInclus::InclureXMP,
};

// Whether any switch is on.
inline bool unGenreInclus(const GenresInclus& g)
{
    for (bool GenresInclus::*s : kGenresInclus)
        if (g.*s)
            return true;
    return false;
}
