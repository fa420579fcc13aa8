// What the folder listing gives about one file, for the cells of its grid row.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

struct FaitsFichier {
    QString nomLong;
    // The short name when the entry has a separate one; empty otherwise
    // (always empty on file systems without short names).
    QString nomCourt;
    std::int64_t taille = 0;
    // Birth time (else last change of the data) and last-write time; shown
    // in local time.
    QDateTime creation;
    QDateTime modification;
    bool cache = false;
    // The file's Macintosh comments, as decoded (TABs already turned into
    // "-"); filled only when their column is shown.
    QString commentairesMacintosh;
};
