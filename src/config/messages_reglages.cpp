/*
 * Builds the texts of settings-file errors and shows them as warning boxes, reporting each
 * unwritten file once per run. With an application object, reports wait in one shared state and
 * are shown later from the event loop by a single queued call. While any RetenueReglages is alive,
 * that call is not queued; each destructor tries again once holds drop back to zero.
 */
#include "config/messages_reglages.h"

#include "config/programme.h"
#include "config/textes_interface.h"
#include "platform/interaction.h"
#include "platform/native_path.h"

#include <QCoreApplication>
#include <QSet>
#include <QStringList>

namespace {

// The files told this run, and the messages queued for the event loop.
struct AvisReglages {
    // Files already reported; cleared only by oublierReglagesNonEcrits.
    QSet<QString> dits;
    QStringList enAttente;
    // True while a queued call is pending, so at most one is queued at a time.
    bool appelPrevu = false;
    int retenues = 0;
};

AvisReglages& avis()
{
    static AvisReglages etat;
    return etat;
}

void dire(const QString& texte)
{
    interaction().messageBox(TitreMessages(), texte, Interaction::Icon::Warning, Interaction::Buttons::Ok);
}

// Queues the waiting messages for the event loop, once.
void prevoirAppel()
{
    AvisReglages& a = avis();
    QCoreApplication* application = QCoreApplication::instance();
    if (a.appelPrevu || a.retenues > 0 || a.enAttente.isEmpty() || !application)
        return;
    a.appelPrevu = true;
    // Runs from the event loop; if a hold began meanwhile it shows nothing, and the hold's
    // destructor queues again.
    QMetaObject::invokeMethod(application, [] {
        avis().appelPrevu = false;
        if (avis().retenues == 0)
            direReglagesEnAttente();
    }, Qt::QueuedConnection);
}

} // namespace

QString TexteEcritureImpossible(const QString& fichier, const QString& raison)
{
    // A failed write leaves the file as it was: one that is not there was
    // never made, so it cannot be called unchanged.
    const int numero = nativepath::nameTaken(fichier) ? 101 : 127;
    QString texte = TexteMain(numero) + QStringLiteral("\r\n") + fichier;
    if (!raison.isEmpty())
        texte += QStringLiteral("\r\n") + raison;
    return texte;
}

QString TexteConfigurationNonCreee(const QString& fichier, const QString& raison)
{
    QString texte = TexteMain(121) + QStringLiteral("\r\n") + fichier;
    if (!raison.isEmpty())
        texte += QStringLiteral("\r\n") + raison;
    return texte;
}

QString TexteNomConfigurationRefuse(const QString& nom)
{
    return TexteMain(102) + QStringLiteral("\r\n") + nom;
}

QString TexteCorbeilleImpossible(const QString& fichier, const QString& raison)
{
    QString texte = TexteMain(103) + QStringLiteral("\r\n") + fichier;
    if (!raison.isEmpty())
        texte += QStringLiteral("\r\n") + raison;
    return texte;
}

void direMessageReglages(const QString& texte)
{
    dire(texte);
}

bool direSiNonEcrit(bool ecrit, const QString& fichier, const QString& raison)
{
    if (ecrit)
        return true;
    AvisReglages& a = avis();
    // A second failure for the same file in this run returns false without a message.
    if (a.dits.contains(fichier))
        return false;
    a.dits.insert(fichier);
    const QString texte = TexteEcritureImpossible(fichier, raison);
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application there is no event loop, so the box is shown at once.
    if (!application) {
        dire(texte);
        return false;
    }
    a.enAttente.append(texte);
    prevoirAppel();
    return false;
}

RetenueReglages::RetenueReglages()
{
    ++avis().retenues;
}

RetenueReglages::~RetenueReglages()
{
    --avis().retenues;
    prevoirAppel();
}

void direReglagesEnAttente()
{
    // Taken first: a box's own event loop may queue more.
    const QStringList textes = std::exchange(avis().enAttente, {});
    for (const QString& texte : textes)
        dire(texte);
}

void oublierReglagesNonEcrits()
{
    // Leaves appelPrevu as it is; a call already queued finds the list empty and shows nothing.
    avis().dits.clear();
    avis().enAttente.clear();
}
