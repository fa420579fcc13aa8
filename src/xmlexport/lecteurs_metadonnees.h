// The five metadata readers as the folder analysis calls them: each reads
// the file at a path into its group of the per-file record. Behind an
// interface so tests can give the analysis readers of their own.
#pragma once

#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

#include <QString>
#include <memory>

class LecteursMetadonnees {
public:
    virtual ~LecteursMetadonnees() = default;
    virtual void LireMetaHTML(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) = 0;
    virtual void LireMetaOpenOffice(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) = 0;
    virtual void LireMetaPDF(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) = 0;
    virtual void LireMetaIPTC(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) = 0;
    virtual void LireMetaXMP(const QString& path, MetadonneesFichier& m, const ReaderContext& ctx) = 0;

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
