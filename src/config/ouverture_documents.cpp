#include "config/ouverture_documents.h"

#include "config/programme.h"
#include "config/textes_interface.h"
#include "platform/interaction.h"
#include "platform/native_path.h"

#include <algorithm>
#include <utility>

namespace {

// The message for a file or address that did not open; `editeur` when a text
// editor was asked for.
QString texteNonOuvert(const QString& cheminOuAdresse, DesktopShell::Opening pourquoi, bool editeur)
{
    using Opening = DesktopShell::Opening;
    const bool web = isWebAddress(cheminOuAdresse);
    QString texte;
    if (pourquoi == Opening::NotFound)
        texte = TexteMain(104);
    else if (editeur || pourquoi == Opening::NoTextEditor)
        texte = TexteMain(105);
    else if (pourquoi == Opening::NoOpener)
        texte = TexteMain(web ? 106 : 107);
    else if (pourquoi == Opening::NoApplication)
        texte = TexteMain(web ? 108 : 109);
    else
        texte = TexteMain(web ? 110 : 111);
    return texte + QStringLiteral("\r\n") + (web ? cheminOuAdresse : nativepath::shown(cheminOuAdresse));
}

// The message for several files that did not open for the same cause.
QString texteNonOuverts(const QStringList& chemins, DesktopShell::Opening pourquoi, bool editeur)
{
    using Opening = DesktopShell::Opening;
    if (chemins.size() == 1)
        return texteNonOuvert(chemins.first(), pourquoi, editeur);
    int numero = 126;
    if (pourquoi == Opening::NotFound)
        numero = 122;
    else if (editeur || pourquoi == Opening::NoTextEditor)
        numero = 123;
    else if (pourquoi == Opening::NoOpener)
        numero = 124;
    else if (pourquoi == Opening::NoApplication)
        numero = 125;
    QStringList montres;
    for (const QString& chemin : chemins)
        montres << nativepath::shown(chemin);
    return TexteMain(numero) + QStringLiteral("\r\n") + montres.join(QStringLiteral("\r\n"));
}

// Opens the files as one request through `ouvrir`, then tells the failures,
// one box per cause.
void ouvrirChacun(const QStringList& chemins, bool editeur,
                  QList<DesktopShell::Opening> (DesktopShell::*ouvrir)(const QStringList&))
{
    if (chemins.isEmpty())
        return;
    const QList<DesktopShell::Opening> ouvertures = (desktopShell().*ouvrir)(chemins);
    QList<std::pair<DesktopShell::Opening, QStringList>> echecs;
    for (qsizetype i = 0; i < chemins.size(); ++i) {
        const QString& chemin = chemins[i];
        const DesktopShell::Opening ouverture = ouvertures.value(i, DesktopShell::Opening::Failed);
        if (ouverture == DesktopShell::Opening::Started)
            continue;
        auto cause = std::find_if(echecs.begin(), echecs.end(),
                                  [ouverture](const auto& e) { return e.first == ouverture; });
        if (cause == echecs.end())
            echecs.append({ouverture, {chemin}});
        else
            cause->second << chemin;
    }
    for (const auto& [pourquoi, fichiers] : echecs)
        interaction().inform(TitreMessages(), texteNonOuverts(fichiers, pourquoi, editeur),
                             Interaction::Icon::Warning);
}

} // namespace

QString TexteDocumentNonOuvert(const QString& cheminOuAdresse, DesktopShell::Opening pourquoi)
{
    return texteNonOuvert(cheminOuAdresse, pourquoi, false);
}

void SignalerDocumentsNonOuverts(const QStringList& documents, const QStringList& ditsAvant,
                                 DesktopShell::Opening pourquoi)
{
    if (documents.isEmpty())
        return;
    // Told long after the click that asked (the desktop's opener tries its
    // fallbacks first), while the person does something else: a notice that
    // takes neither the keyboard nor their next click. The documents of one
    // command that fail for one cause are one notice, which grows as the
    // desktop finds out about each.
    const QString avant = ditsAvant.isEmpty() ? QString() : texteNonOuverts(ditsAvant, pourquoi, false);
    interaction().notice(TitreMessages(), texteNonOuverts(documents, pourquoi, false), Interaction::Icon::Warning,
                         avant);
}

bool OuvrirDocument(const QString& cheminOuAdresse)
{
    const DesktopShell::Opening ouverture = desktopShell().openDocument(cheminOuAdresse);
    if (ouverture == DesktopShell::Opening::Started)
        return true;
    // Known at once, in answer to the click: a box.
    interaction().inform(TitreMessages(), texteNonOuvert(cheminOuAdresse, ouverture, false),
                         Interaction::Icon::Warning);
    return false;
}

bool OuvrirDansEditeurTexte(const QString& chemin)
{
    const DesktopShell::Opening ouverture = desktopShell().openInTextEditor(chemin);
    if (ouverture == DesktopShell::Opening::Started)
        return true;
    interaction().inform(TitreMessages(), texteNonOuvert(chemin, ouverture, true), Interaction::Icon::Warning);
    return false;
}

void OuvrirDocuments(const QStringList& chemins)
{
    ouvrirChacun(chemins, false, &DesktopShell::openEachDocument);
}

void OuvrirDocumentsDansEditeur(const QStringList& chemins)
{
    ouvrirChacun(chemins, true, &DesktopShell::openEachInTextEditor);
}

void AfficherProprietesFichier(const QString& chemin)
{
    desktopShell().showProperties(chemin);
}
