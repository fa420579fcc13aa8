// The folder analysis: writes the `dir` element of a folder, the `file`
// element of each of its files and, depth first, the `dir` elements of its
// sub-folders into an open XML export document.
#pragma once

#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"
#include "xmlexport/etat_export_xml.h"

#include <QString>
#include <functional>
#include <memory>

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
    // The component initialiserContexteProgramme makes for the run, which
    // `proprietes` points to.
    std::shared_ptr<PropertyComponent> proprietesPropres;
    ProgressionAnalyseXML* progression = nullptr;
    // Called when a reader could not read a file whole (may stay empty).
    std::function<void(const QString& path)> onShortRead;
    // Called when a text of a file (the field named) was longer than the
    // text cap and was cut there (may stay empty).
    std::function<void(const QString& path, const QString& field)> onTextCut;
    // The longest text a reader keeps; the threads that read ahead share a
    // budget of a few such texts, so memory stays bounded.
    qsizetype plafondTexte = kPlafondTexte;
    // How many threads read files while the document is written, the
    // calling thread among them (threadsDeLecture): 0 chooses from the
    // processors; 1 reads every file in the calling thread. Files are read
    // ahead by other threads only when the readers give copies of
    // themselves (LecteursMetadonnees::copiePourTravailleur) and, with a
    // property component, composantParThread is set. The document is the
    // same whatever the count.
    int threadsLecture = 0;
    // A property component of its own for each thread that reads ahead
    // (`proprietes` is used from the calling thread only).
    std::function<std::unique_ptr<PropertyComponent>()> composantParThread;
    // Comments streams are read and user-defined values repaired.
    bool SystemeNT = true;
    // The per-file record the readers fill, reused from file to file.
    MetadonneesFichier metadonnees;
};

// The notice of a text cut at the text cap: the field and the cap.
QString messageTexteCoupe(const QString& field, qsizetype plafond = kPlafondTexte);

// Fills a context with the program's own layers (system folders and
// streams, the program's readers, a property component of its own, the null
// progress sink); the caller sets the document, state and options.
void initialiserContexteProgramme(ContexteAnalyseXML& ctx);

// Writes the folder's element. `folder` is the full path of the folder,
// ending with "/". Before the call: the document holds its header lines,
// ExportXMLEnCours is true and the counters are 0. Nothing more is written
// once ExportXMLEnCours is found false after a yield (the document is then
// left unbalanced). Directory symbolic links are never entered and only
// entries other than folders are written; only regular files are opened.
void AnalyserDossierXML(const QString& folder, ContexteAnalyseXML& ctx);

// The threads an analysis reads files with for a request of `demandes`
// (ContexteAnalyseXML::threadsLecture): that many when it is above 0, else
// one per processor the process may run on, up to 8.
int threadsDeLecture(int demandes);

// Writes the file-system `datetime` block of a folder entry.
void EcrireDateHeureXML(const folderenum::FolderEntry& entry, ContexteAnalyseXML& ctx);
