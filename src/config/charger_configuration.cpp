#include "config/charger_configuration.h"

#include "config/configuration_files.h"
#include "config/fichier_langue.h"
#include "config/programme.h"
#include "config/textes_interface.h"
#include "platform/interaction.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"

#include <QDir>

#include <array>

namespace {

// The message naming the lines of the reports list that could not be read;
// a long list is cut after its first lines, a long line after its start.
QString texteLignesIllisibles(const QString& fichier, const QList<LigneIllisible>& lignes)
{
    constexpr qsizetype kLignesMontrees = 20;
    constexpr qsizetype kLongueurMontree = 200;
    QString texte = TexteMain(112) + QStringLiteral("\r\n") + nativepath::shown(fichier);
    for (qsizetype i = 0; i < lignes.size() && i < kLignesMontrees; ++i) {
        const LigneIllisible& l = lignes[i];
        QString montre = l.texte.left(kLongueurMontree);
        if (l.texte.size() > kLongueurMontree)
            montre += QStringLiteral("...");
        texte += QStringLiteral("\r\n") + TexteMain(113) + u' ' + QString::number(l.numero) + QStringLiteral(": ") + montre;
    }
    if (lignes.size() > kLignesMontrees)
        texte += QStringLiteral("\r\n...");
    return texte;
}

} // namespace

QString texteSelection(const OptionsConfiguration& o, const std::function<QString(int)>& texteSelect)
{
    const auto texte = texteSelect ? texteSelect : std::function<QString(int)>([](int i) { return TexteSelect(i); });
    QString s;
    if (o.InclureTout) {
        s = texte(16);
    } else if (o.InclureExtensions) {
        if (!o.ExtensionsSelected.isEmpty())
            s = texte(17) + QLatin1Char(' ') + o.ExtensionsSelected;
        if (!o.ExtensionsExcluded.isEmpty()) {
            if (!s.isEmpty())
                s += QLatin1String("; ");
            s += texte(18) + QLatin1Char(' ') + o.ExtensionsExcluded;
        }
    } else {
        // The short names of the kinds, in the switches' order.
        static constexpr std::array<const char*, kGenresInclus.size()> kNoms = {"MS", "OOO", "HTML",
                                                                               "PDF", "IPTC", "XMP"};
        QStringList noms;
        for (std::size_t i = 0; i < kGenresInclus.size(); ++i)
            if (o.*kGenresInclus[i])
                noms << QLatin1String(kNoms[i]);
        s = noms.join(QLatin1Char('/'));
    }
    return texte(19) + QLatin1Char(' ') + s;
}

void AfficherSelection(const OptionsConfiguration& options, VueConfiguration& vue,
                       const std::function<QString(int)>& texteSelect)
{
    vue.lblSelect = texteSelection(options, texteSelect);
}

void ChargerConfiguration(EtatConfiguration& configuration, VueConfiguration& vue,
                          const ContexteChargement& contexte)
{
    const QString dossierProgramme =
        contexte.dossierProgramme.isEmpty() ? programFolder() : contexte.dossierProgramme;
    const QString dossierCourant =
        contexte.dossierCourant.isEmpty() ? QDir::currentPath() : contexte.dossierCourant;

    // The configuration's file paths.
    FichiersConfiguration& fichiers = configuration.fichiers;
    if (!nomDansDossier(fichiers.NomConfiguration))
        fichiers.NomConfiguration = kNomParDefaut;
    definirCheminsConfiguration(fichiers, dossierProgramme);

    // Its name.
    vue.lblConfiguration = fichiers.NomConfiguration;

    // Reports list and path substitutions.
    vue.lstTableaux.Clear();
    vue.lstLibelles.Clear();
    const ListeTableauxLue liste = lireListeTableauxEntiere(fichiers.FichierListeTableaux);
    for (const EntreeListeTableaux& e : liste.entrees) {
        vue.lstTableaux.AddItem(e.dossier, e.actif);
        vue.lstLibelles.AddItem(e.titre);
    }
    vue.lstPaths.Clear();
    vue.lstSubstitutions.Clear();
    for (const Substitution& s : lireSubstitutions(fichiers.FichierSubstitutions)) {
        vue.lstPaths.AddItem(s.chemin);
        vue.lstSubstitutions.AddItem(s.remplacement);
    }

    // 4 to 7. Section Configuration.
    OptionsConfiguration& o = configuration.options;
    o = lireOptionsConfiguration(fichiers.FichierINI, contexte.systemeNT, dossierCourant);

    vue.mnuLanguageChecked.clear();
    for (const QString& caption : vue.mnuLanguage)
        vue.mnuLanguageChecked << (caption == o.Langue);

    // The texts of the language.
    if (contexte.chargerLangue)
        contexte.chargerLangue(o.Langue);
    else
        ChargerLangue(o.Langue);

    vue.lblDossier = o.DernierRepertoire;
    // The cache is off where it cannot be kept (lireOptionsConfiguration).
    vue.mnuNTFSCacheEnabled = contexte.systemeNT;
    vue.mnuDoubleClicProprieteChecked = o.DoubleClicProprietes;
    vue.mnuDoubleClicOuvrirChecked = !o.DoubleClicProprietes;
    vue.gridScrollBars = o.BarreHorizontale ? 3 : 2;
    for (int i = 1; i <= 5; ++i)
        vue.mnuLigneChecked[size_t(i)] = (i == o.LignesTexte);
    vue.gridWordWrap = o.LignesTexte != 1;

    // Section HTML.
    configuration.html = lireOptionsHTML(fichiers.FichierINI, dossierProgramme);

    // The lines of the reports list that could not be read are said once, here;
    // every write of the list keeps them as they are.
    if (!liste.illisibles.isEmpty())
        interaction().inform(TitreMessages(), texteLignesIllisibles(fichiers.FichierListeTableaux, liste.illisibles),
                             Interaction::Icon::Warning);

    // The selection summary.
    AfficherSelection(o, vue, contexte.texteSelect);
}
