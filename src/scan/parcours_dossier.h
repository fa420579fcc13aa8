// The folder scan without its window: enumerates one folder, filters its files
// by the file-selection switches, hands each listed file to an examiner (the
// readers and the property component) and gives back the rows, or takes them
// from the folder's row cache. The main window's Chemins_Change drives it and
// puts the result into its grid and labels.
#pragma once

#include "scan/cache_lignes.h"
#include "platform/folder_enumeration.h"
#include "platform/named_streams.h"
#include "config/genres_fichiers.h"
#include "readers/metadonnees_fichier.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace parcours {

// `CheminDossier`: the folder path without a trailing "/", except the root "/".
QString cheminDossier(const QString& chemin);

// The file-selection switches and display values the scan reads.
// The switches of each kind come from GenresInclus. The window fills them all
// from its configuration (optionsParcours); unlike a configuration, whose
// switches start off because a file without their keys reads so (and whose
// InclureTout, on when missing, lists every file anyway), options made without
// one (a test, the benchmark) start with every kind on, so that such a scan
// lists the files of every kind the program reads rather than none.
struct OptionsParcours : GenresInclus {
    OptionsParcours() : GenresInclus(GenresInclus::tous()) {}
    bool InclureTout = false;
    bool InclureExtensions = false;
    bool InclureCaches = false;
    QString ExtensionsSelectedMaj;
    QString ExtensionsExcludedMaj;
    bool Surligner = true;
    QColor CouleurSurlignage = QColor(Qt::red);
    QColor CouleurCaches = QColor(Qt::gray); // the system grey text colour
    bool UtiliserCacheNTFS = false;
    QString NomFluxCache; // ":meta" and the cache codes of the shown columns
};

// Extension filter (only with InclureExtensions): a plain substring search of
// the whole list text, commas included, as the stored lists were always read.
bool passeFiltreExtensions(const QString& extension, const OptionsParcours& options);

// Whether a kind is allowed by the switches.
bool genreAutorise(ReaderKind genre, const OptionsParcours& options);

// One listed file, as handed to the examiner.
struct FichierParcouru {
    const folderenum::FolderEntry* entree = nullptr;
    QString chemin;       // CheminDossier, "/", the name
    QString nomLong;      // the name as shown (lossy when not UTF-8)
    QString nomCourt;     // there are no 8.3 names: the long name, its bytes kept
                          // (platform/native_path.h) when they are not UTF-8
    QString extension;    // upper case (upperExtension)
    ReaderKind genre = ReaderKind::None; // its reader; None: the property component
};

// The examiner's answer for a file it lists.
struct LigneFichier {
    QStringList cellules;   // column 0 is the long name
    bool aMetadonnees = false; // the has-metadata mark
};

// Runs the reader of a file's kind (or the property component) and builds its
// row; no value when the file is not listed.
class ExaminateurFichier {
public:
    virtual ~ExaminateurFichier() = default;
    virtual std::optional<LigneFichier> examiner(const FichierParcouru& fichier) = 0;
};

// One row of the scan, with the text colour of its file-name cell.
struct LigneParcours {
    QStringList cellules;
    QString nomCourt;   // entry of lstDocuments
    int rowData = 0;    // index of nomCourt in lstDocuments
    QColor couleurNom;  // invalid: the default colour
};

struct ResultatParcours;

// What the window does for the scan while it runs.
struct SuiviParcours {
    // Yields to the message loop; true when Escape asked the scan to stop.
    std::function<bool()> ceder = [] { return false; };
    // The long name of the file being examined (lblNbDocuments).
    std::function<void(const QString&)> fichierEnCours = [](const QString&) {};
    // The progress bar's value.
    std::function<void(int)> progression = [](int) {};
    // The folder's count of files, known once it is listed (lblNbFichiers).
    std::function<void(int)> nombreFichiers = [](int) {};
    // The cache step read the rows (or showed a message): before the end step.
    std::function<void(const ResultatParcours&)> etapeCacheFaite;
    // Runs the folder listing and the cache step, which touch no window, and
    // returns when they are done. The window runs them on another thread and
    // handles its events meanwhile: listing a folder of 100,000 files takes
    // about half a second. Empty: they run here.
    std::function<void(const std::function<void()>& travail)> horsBoucle;
    // Handles the window's events during a long step Escape does not stop
    // (parsing the row cache of a large folder). Empty: nothing.
    std::function<void()> patienter;
};

struct ResultatParcours {
    int nbFichiers = 0;       // regular files not hidden (lblNbFichiers, the progress maximum)
    bool enumerationOk = false;
    bool interrompu = false;  // stopped by Escape
    bool cacheUtilise = false; // the rows came from the cache stream
    cachelignes::MessageCache messageCache = cachelignes::MessageCache::Aucun;
    qint64 tailleCache = 0;
    QStringList lstDocuments;
    QList<LigneParcours> lignes;
};

// What the scan needs besides the options.
struct ContexteParcours {
    QString dossier;          // the folder list's path
    bool estNTFS = false;     // the volume keeps named streams
    bool forcerRelecture = false;
    folderenum::FolderSource* dossiers = nullptr; // default: the real file system
    namedstreams::StreamStore* flux = nullptr;    // default: the real streams
};

// Steps 8 to 11 of the scan: cache step, enumeration, filters, examination,
// colours. The end step (sorting, counts, cache write) belongs to the window,
// which knows the grid's order; see ecrireCacheFin.
ResultatParcours parcourirDossier(const ContexteParcours& contexte, const OptionsParcours& options,
                                  ExaminateurFichier& examinateur, const SuiviParcours& suivi = {});

// The cache write of the end step over the rows in the grid's final order:
// only with the cache on, on a volume that keeps streams, for rows not read
// from the stream. A scan stopped by Escape writes nothing and leaves the
// stream empty, so that the next showing reads the folder.
cachelignes::ResultatEcritureCache ecrireCacheFin(const ContexteParcours& contexte,
                                                  const OptionsParcours& options,
                                                  const ResultatParcours& resultat,
                                                  const QList<cachelignes::LigneCache>& lignesGrille);

// Texts of the count labels: "1 file", "12 files"; "1 document",
// "7 documents", "7 documents [not complete]".
QString texteNbFichiers(int n, const QString& fichier, const QString& fichiers);
QString texteNbDocuments(int n, bool interrompu, const QString& document, const QString& documents,
                         const QString& pasComplet);

} // namespace parcours
