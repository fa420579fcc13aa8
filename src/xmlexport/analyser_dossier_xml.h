// The folder analysis: writes the `dir` element of a folder, the `file`
// element of each of its files and, depth first, the `dir` elements of its
// sub-folders into an open XML export document.
#pragma once

#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"
#include "xmlexport/etat_export_xml.h"

#include <QString>
#include <functional>

class DocumentExportXML;
class LecteursMetadonnees;
class PropertyComponent;
namespace folderenum {
class FolderSource;
struct FolderEntry;
}
namespace namedstreams {
class StreamStore;
}

// Where the analysis reports its progress and yields. The export dialog
// shows the counts and lets its STOP button run; the batch mode gives the
// null sink.
class ProgressionAnalyseXML {
public:
    virtual ~ProgressionAnalyseXML() = default;
    // Called on entering each folder and after each entry: the place where
    // the run may be stopped (ExportXMLEnCours cleared).
    virtual void ceder() {}
    // A folder was opened (its path as passed, the folder count).
    virtual void dossierCommence(const QString& /*folder*/, std::int32_t /*count*/) {}
    // A file was written (its name, the file count).
    virtual void fichierEcrit(const QString& /*name*/, std::int32_t /*count*/) {}
};

// The progress sink that does nothing.
ProgressionAnalyseXML& progressionNulle();

// Everything one run of the analysis works with.
struct ContexteAnalyseXML {
    DocumentExportXML* document = nullptr;
    EtatExportXML* etat = nullptr;
    OptionsExportXML options;
    // Folder listing, comments streams, readers and property component.
    const folderenum::FolderSource* dossiers = nullptr;
    const namedstreams::StreamStore* flux = nullptr;
    LecteursMetadonnees* lecteurs = nullptr;
    PropertyComponent* proprietes = nullptr;
    ProgressionAnalyseXML* progression = nullptr;
    // Called when a reader could not read a file whole (may stay empty).
    std::function<void(const QString& path)> onShortRead;
    // Called when a text of a file (the field named) was longer than the
    // text cap and was cut there (may stay empty).
    std::function<void(const QString& path, const QString& field)> onTextCut;
    // The longest text a reader keeps; the threads that read ahead share a
    // budget of a few such texts, so memory stays bounded.
    qsizetype plafondTexte = kPlafondTexte;
    // Comments streams are read and user-defined values repaired.
    bool SystemeNT = true;
    // The per-file record the readers fill, reused from file to file.
    MetadonneesFichier metadonnees;
};

// The notice of a text cut at the text cap: the field and the cap.
QString messageTexteCoupe(const QString& field, qsizetype plafond = kPlafondTexte);

// Fills a context with the program's own layers (system folders and
// streams, the program's readers, the shared property component, the null
// progress sink); the caller sets the document, state and options.
void initialiserContexteProgramme(ContexteAnalyseXML& ctx);

// Writes the folder's element. `folder` is the full path of the folder,
// ending with "/". Before the call: the document holds its header lines,
// ExportXMLEnCours is true and the counters are 0. Nothing more is written
// once ExportXMLEnCours is found false after a yield (the document is then
// left unbalanced). Directory symbolic links are never entered and only
// entries other than folders are written; only regular files are opened.
void AnalyserDossierXML(const QString& folder, ContexteAnalyseXML& ctx);

// How many threads read files while an analysis writes, the calling thread
// among them: 0, the default, lets the analysis choose from the processors
// that other programs leave idle (up to 8); 1 reads every file in the
// calling thread. Files are read ahead by other threads only with the
// program's own readers and property component; the document is the same
// whatever the count.
void fixerLecturesParalleles(int threads);
// The count an analysis begun now would use with the program's readers.
int lecturesParalleles();

// Writes the file-system `datetime` block of a folder entry.
void EcrireDateHeureXML(const folderenum::FolderEntry& entry, ContexteAnalyseXML& ctx);
