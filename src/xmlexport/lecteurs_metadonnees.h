// The metadata readers as the folder analysis calls them: the reader of a
// file kind reads the file at a path into its group of the per-file record.
// Behind an interface so tests can give the analysis readers of their own.
#pragma once

#include "config/genres_fichiers.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

#include <QString>
#include <memory>

class LecteursMetadonnees {
public:
    virtual ~LecteursMetadonnees() = default;
    // Reads the file at `path` with the reader of `genre` (a kind that has
    // one) into the kind's group of the record.
    virtual void lire(const DescripteurGenre& genre, const QString& path, MetadonneesFichier& m,
                      const ReaderContext& ctx) = 0;

    // The analysis starts or ends the readings of one file: between the two,
    // readers may share what they read of it (two readers of a PDF file or
    // an image then read its bytes once).
    virtual void commencerFichier(const QString& /*path*/) {}
    virtual void terminerFichier() {}

    // Readers of their own for a thread that reads other files at the same
    // time, giving what these give; nothing when these may only be used from
    // one thread (files are then read one after the other).
    virtual std::unique_ptr<LecteursMetadonnees> copiePourTravailleur() const { return nullptr; }
};

// The program's readers.
LecteursMetadonnees& lecteursProgramme();
