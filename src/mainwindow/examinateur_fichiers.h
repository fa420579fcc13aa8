// The scan's work on one file: the reader of its kind, or the property
// component, then its grid row and whether it is listed. Each file is opened
// by at most one reader or by the component, never both.
#pragma once

#include "config/table_proprietes.h"
#include "mainwindow/parcours_dossier.h"
#include "mainwindow/proprietes_documents.h"
#include "platform/named_streams.h"
#include "platform/property_component.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

class ExaminateurFichiers final : public parcours::ExaminateurFichier {
public:
    struct Reglages {
        // The columns, the user-defined slots and the readers' need flags.
        ResultatProprietes proprietes;
        // Options of the readers (empty elements, Mac accents, slot names,
        // the short-read notice).
        ReaderContext contexte;
        OptionsProprietesDocuments documents;
        // Every file, or the extension lists: a file is listed even when no
        // reader found anything.
        bool InclureTout = false;
        bool InclureExtensions = false;
        PropertyComponent* composant = nullptr;      // default: ProprietesOLE()
        namedstreams::StreamStore* flux = nullptr;   // default: the system's (Macintosh comments)
    };

    explicit ExaminateurFichiers(Reglages reglages);

    std::optional<parcours::LigneFichier> examiner(const parcours::FichierParcouru& fichier) override;

    // How many files each reader and the component were given (for tests and benchmarks).
    int lectures = 0;

private:
    Reglages r_;
    MetadonneesFichier metadonnees_;
    bool commentairesAffiches_ = false;
};

// ReaderKind of a scan kind.
ReaderKind genreLecteur(parcours::GenreFichier genre);
