// The folder row cache: the rows of a listed folder kept in a named stream of
// the folder itself, so that showing the folder again reads no file.
//
// Record form, one record per grid row, in grid order, nothing before the first
// record nor after the last:
//   short name, "\", then every cell trimmed of blanks and followed by a TAB
//   (the last one too), then one CR (no LF).
// A CR inside a cell would end its record and a TAB would end the cell, so
// cells are cleaned before they are written (CR LF and CR become LF, TAB a
// blank). The stream is UTF-8; a stream in the Windows ANSI code page is read too.
#pragma once

#include "platform/named_streams.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace cachelignes {

// One grid row as the cache keeps it: the file's short name (the key through
// which file actions find the file) and the row's cells, column 0 first.
struct LigneCache {
    QString nomCourt;
    QStringList cellules;
    friend bool operator==(const LigneCache&, const LigneCache&) = default;
};

// The stream of a folder for a column set: `NomFluxCache` (":meta" and the cache
// codes of the shown columns) without its leading ":".
QString nomFlux(const QString& nomFluxCache);

// One plain name of a folder: not empty, not "." nor "..", no "/" and no NUL.
bool estNomSimple(const QString& nom);

// Whether the record form can carry this file name: a plain name without "\",
// CR, LF or TAB, whose bytes are UTF-8.
bool nomTransportable(const QString& nom);

// A cell as the record form stores it: CR LF and CR become LF, TAB becomes a
// blank, then leading and trailing blanks are removed.
QString celluleEnregistree(const QString& cellule);

// The stream text of a set of rows; nothing when some row's short name cannot be
// carried or is not its file name (column 0), so that such a folder is never cached.
std::optional<QByteArray> composerFlux(const QList<LigneCache>& lignes);

// The rows of a stream text; nothing when any record is bad (a key or a first
// cell that is not one plain name, a key that is not the row's own file name,
// text after the last record, a record without cells), so that the folder is read
// instead. Trailing NULs are dropped first.
// `patienter`, when given, is called every few thousand records (a large
// folder's stream takes a while to parse).
std::optional<QList<LigneCache>> analyserFlux(const QByteArray& flux,
                                              const std::function<void()>& patienter = {});

// What the cache step or write showed in `lblCache`.
enum class MessageCache {
    Aucun,          // label stays hidden
    Lecture,        // "reading cache N bytes" (TexteMain 95, N, 97)
    Ecriture,       // "writing cache N bytes" (TexteMain 96, N, 97)
    ErreurEcriture, // TexteMain 98, with a beep
    ErreurMemoire,  // TexteMain 99
    TropGrand,      // the rows are larger than the cache may hold: not kept, the folder is read each time
};

struct ResultatEtapeCache {
    bool utilise = false;    // `CacheUtilise`: the rows below replace the folder's reading
    QList<LigneCache> lignes;
    MessageCache message = MessageCache::Aucun;
    qint64 taille = 0;       // stream size for the read message
};

// The cache step at the start of a scan. With the cache off, an existing
// stream is emptied; with the cache on and no forced re-read, the stream's
// rows are returned when it holds any and every record is sound.
ResultatEtapeCache etapeCache(namedstreams::StreamStore& flux, const QString& cheminDossier,
                              const QString& nomFluxCache, bool utiliserCache, bool forcerRelecture);

// The cache step in two halves, for a caller that reads the disk on one
// thread and builds rows on another: lireEtapeCache does the stream reads and
// writes, analyserEtapeCache the parsing. analyserEtapeCache(lireEtapeCache(...))
// is etapeCache.
struct LectureEtapeCache {
    QByteArray octets; // the stream text to parse; empty: nothing to use
};
LectureEtapeCache lireEtapeCache(namedstreams::StreamStore& flux, const QString& cheminDossier,
                                 const QString& nomFluxCache, bool utiliserCache, bool forcerRelecture);
ResultatEtapeCache analyserEtapeCache(LectureEtapeCache lecture, const std::function<void()>& patienter = {});

struct ResultatEcritureCache {
    MessageCache message = MessageCache::Aucun;
    qint64 taille = 0; // bytes written, for the write message
    bool bip = false;  // the write failed: beep
};

// The cache write at the end of a scan (the caller has checked the option,
// `CacheUtilise` and Escape). A folder the record form cannot carry, or one
// without rows, leaves the stream empty; a failed write empties it too, so no
// stale rows remain, and so does a folder whose rows are larger than the
// store may hold (said as such, without a beep).
ResultatEcritureCache ecrireCache(namedstreams::StreamStore& flux, const QString& cheminDossier,
                                  const QString& nomFluxCache, const QList<LigneCache>& lignes);

// Empties the folder's stream (Refresh, and a scan stopped by Escape).
void viderCache(namedstreams::StreamStore& flux, const QString& cheminDossier,
                const QString& nomFluxCache);

// The text of `lblCache` for a message, from the UI texts 95 to 99 and 120.
struct TextesCache {
    QString lecture = QStringLiteral("reading cache");                // TexteMain(95)
    QString ecriture = QStringLiteral("writing cache");               // TexteMain(96)
    QString octets = QStringLiteral("bytes");                         // TexteMain(97)
    QString erreurEcriture = QStringLiteral("error writing cache - directory is probably read only"); // 98
    QString erreurMemoire = QStringLiteral(" error reading cache - not enough memory");              // 99
    QString tropGrand = QStringLiteral("folder too large to cache - it is read each time");       // 120
};
QString texteMessageCache(MessageCache message, qint64 taille, const TextesCache& textes);

} // namespace cachelignes
