// One export run of the dialog: the export document written into the
// repository through a temporary file, the folder analysed into it, and what
// came of it.
//
// A complete run replaces an earlier file of the name only once the whole
// document is on disk. A run stopped with STOP keeps what was written so far
// (a document without its closing tags, which the dialog warns about) in
// place of the earlier file. A run whose file cannot be created or written
// leaves an earlier file of that name as it was.
#pragma once

#include "xmlexport/analyser_dossier_xml.h"
#include "xmlexport/export_document.h"

#include <QString>

struct ResultatExportXML {
    enum class Fin {
        Complet,   // the whole document is in place
        Arrete,    // stopped: the cut document is in place
        Echec,     // nothing replaced; `erreur` says why
    };
    Fin fin = Fin::Echec;
    QString erreur;
};

// Writes the export file `chemin`: the header lines, the folder `dossier`
// (a path without trailing "/", the root "/"), then `</involume>` unless the
// run was stopped. The context's document is set here; its state, options
// and layers are the caller's. The state's ExportXMLEnCours is true while
// the analysis runs; STOP clears it from inside a yield.
ResultatExportXML ExecuterExportXML(const QString& chemin, const EnTeteExportXML& entete,
                                    const QString& dossier, ContexteAnalyseXML& ctx);

// The folder as the analysis takes it: with one "/" at its end (the root "/" as it is).
QString dossierPourAnalyse(const QString& dossier);

// The message of a file that could not be written: the fixed text, the path,
// the reason.
QString messageEcritureImpossible(const QString& chemin, const QString& raison);
