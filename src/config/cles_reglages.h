// Reading and writing the sections Configuration, HTML and XML of a configuration
// file through their tables (config/table_cles.h): loading, the dialogs that store
// them and the batch mode go through it, so a key has one name, one form and one
// default wherever it is used.
#pragma once

#include "config/options_configuration.h"
#include "config/options_html.h"
#include "config/options_xml.h"
#include "config/table_cles.h"
#include "platform/ini_file.h"

#include <QList>
#include <QString>

namespace reglages {

// Reads one key into its member; a missing key gives the options' default.
void lire(const Cle<OptionsConfiguration>& cle, OptionsConfiguration& options, const QString& fichier);
void lire(const Cle<OptionsHTML>& cle, OptionsHTML& options, const QString& fichier);
void lire(const Cle<OptionsXML>& cle, OptionsXML& options, const QString& fichier);

// The assignments that store a member: one, or two for a long text (none for a
// key that holds no member).
QList<ini::Assignment> assignations(const Cle<OptionsConfiguration>& cle, const OptionsConfiguration& options);
QList<ini::Assignment> assignations(const Cle<OptionsHTML>& cle, const OptionsHTML& options);
QList<ini::Assignment> assignations(const Cle<OptionsXML>& cle, const OptionsXML& options);

// Stores one member at once; false when the file could not be written (the reason
// in *raison, when given).
bool ecrire(const Cle<OptionsXML>& cle, const OptionsXML& options, const QString& fichier,
            QString* raison = nullptr);

// The text a box form stores for a state.
QString texteCase(bool coche);

} // namespace reglages

// A comma-separated extension list without any blank or other white space: a tab
// or a line break typed or pasted into a list would otherwise end up inside an
// extension.
QString sansBlancs(const QString& liste);

namespace reglages {

} // namespace reglages

// Section HTML, through its table. PathListeTableaux falls back to dossierProgramme
// when empty or not an existing folder.
OptionsHTML lireOptionsHTML(const QString& fichierINI, const QString& dossierProgramme);
// The keys of section HTML, in their stored order (one write); false when
// the file could not be written (it is then left as it was), with the
// system's reason in `raison` when given.
bool ecrireOptionsHTML(const OptionsHTML& options, const QString& fichierINI, QString* raison = nullptr);

// A long text stored as two keys: up to 254 characters whole in the first key and the
// second key empty, else characters 1 to 254 and the rest. The value is one line that
// gives back every text as it was: line breaks are stored as "&#13;&#10;", as earlier
// versions did, while that form gives the text back; any other text is stored after
// "&#0;" with "&", CR and LF as "&#38;", "&#13;" and "&#10;" (formeStockee).
QList<ini::Assignment> clesTexteLong(const QString& section, const QString& cle1,
                                    const QString& cle2, const QString& texte);
void ecrireTexteLong(const QString& section, const QString& cle1, const QString& cle2,
                     const QString& texte, const QString& fichier);
QString lireTexteLong(const QString& section, const QString& cle1, const QString& cle2,
                      const QString& fichier);
// The stored form of such a text, before it is split between the two keys, and the
// text a stored form gives back (values written by earlier versions included).
QString formeStockee(const QString& texte);
QString lireTexteStocke(const QString& stocke);

// Section XML, through its table. DirectoryFileXML falls back to dossierProgramme &
// "/xml", then to dossierProgramme, when the stored folder does not exist.
OptionsXML lireOptionsXML(const QString& fichierINI, const QString& dossierProgramme);
// The export's Build button: its keys, in their stored order (one write);
// false when the file could not be written (it is then left as it was), with the
// reason in *raison when given.
bool ecrireOptionsXMLConstruire(const OptionsXML& options, const QString& fichierINI, QString* raison = nullptr);
