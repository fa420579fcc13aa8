#include "config/configuration_files.h"

#include "config/ini_access.h"
#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/record_file.h"
#include "platform/vb_strings.h"


namespace {

const QString kConfiguration = QStringLiteral("Configuration");
const QString kMainWindow = QStringLiteral("MainWindow");
const QString kHTML = QStringLiteral("HTML");
const QString kXML = QStringLiteral("XML");

// How the header and footer texts keep their line breaks in a value of one
// line. Earlier versions stored each line break as "&#13;&#10;" and took every
// such text for a line break on reading, so a text that itself held those
// characters came back changed. A text that the earlier form gives back as it
// is still goes in that form; any other starts with kFormeEchappee, and then
// "&#38;", "&#13;" and "&#10;" stand for "&", CR and LF, and nothing else is
// changed. "&#0;" is a character reference HTML refuses, so no header or
// footer begins with it.
const QString kLineBreak = QStringLiteral("&#13;&#10;");
const QString kFormeEchappee = QStringLiteral("&#0;");

std::optional<qint32> placementValue(const QString& file, const QString& key)
{
    const QString v = LireINI(kMainWindow, key, file);
    if (v.isEmpty())
        return std::nullopt;
    const std::optional<double> number = vb::numericValue(v);
    if (!number)
        return std::nullopt;
    const std::optional<qint32> rounded = vb::clng(*number);
    if (!rounded)
        return std::nullopt;
    return *rounded;
}

QString switchText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool isFolder(const QString& path)
{
    return nativepath::isDirectory(path);
}

} // namespace

bool nomDansDossier(const QString& nom)
{
    return !nom.isEmpty() && !nom.contains(QLatin1Char('/')) && !nom.contains(QChar(u'\0'))
           && nom != QLatin1String(".") && nom != QLatin1String("..");
}

QString cheminChoixConfiguration(const QString& dossierProgramme)
{
    return ownFilePath(dossierProgramme, QStringLiteral("ChoixConfiguration.ini"));
}

void definirCheminsConfiguration(FichiersConfiguration& fichiers, const QString& dossierProgramme)
{
    const QString& nom = fichiers.NomConfiguration;
    fichiers.FichierINI = ownFilePath(dossierProgramme, nom + QStringLiteral(".ini"));
    fichiers.FichierListeTableaux = ownFilePath(dossierProgramme, nom + QStringLiteral(".txt"));
    fichiers.FichierSubstitutions = ownFilePath(dossierProgramme, nom + QStringLiteral(".pat"));
}

ChoixConfiguration lireChoixConfiguration(const QString& fichierChoix)
{
    ChoixConfiguration choix;
    const QString nom = LireINI(kConfiguration, QStringLiteral("Nom"), fichierChoix);
    if (nomDansDossier(nom))
        choix.Nom = nom;
    const QString conditions = LireINI(kConfiguration, QStringLiteral("NomConditions"), fichierChoix);
    if (nomDansDossier(conditions))
        choix.NomConditions = conditions;
    choix.DisableMassUpdate =
        iniform::readNumber(kConfiguration, QStringLiteral("DisableMassUpdate"), fichierChoix, 0);
    choix.placement.WindowState = placementValue(fichierChoix, QStringLiteral("WindowState"));
    choix.placement.Left = placementValue(fichierChoix, QStringLiteral("Left"));
    choix.placement.Top = placementValue(fichierChoix, QStringLiteral("Top"));
    choix.placement.Width = placementValue(fichierChoix, QStringLiteral("Width"));
    choix.placement.Height = placementValue(fichierChoix, QStringLiteral("Height"));
    return choix;
}

void ecrirePlacementFenetre(const QString& fichierChoix, qint32 windowState, qint32 left,
                            qint32 top, qint32 width, qint32 height)
{
    writeIniKeys({{kMainWindow, QStringLiteral("WindowState"), QString::number(windowState)},
                        {kMainWindow, QStringLiteral("Left"), QString::number(left)},
                        {kMainWindow, QStringLiteral("Top"), QString::number(top)},
                        {kMainWindow, QStringLiteral("Width"), QString::number(width)},
                        {kMainWindow, QStringLiteral("Height"), QString::number(height)}},
                       fichierChoix);
}

QString sansBlancs(const QString& liste)
{
    // Every white space goes, not only the blank: a tab or a line break typed or
    // pasted into a list would otherwise end up inside an extension.
    QString out;
    out.reserve(liste.size());
    for (const QChar c : liste)
        if (!c.isSpace())
            out += c;
    return out;
}

OptionsConfiguration lireOptionsConfiguration(const QString& fichierINI, bool systemeNT,
                                              const QString& dossierCourant)
{
    const QString& f = fichierINI;
    const QString& s = kConfiguration;
    OptionsConfiguration o;
    const QString langue = LireINI(s, QStringLiteral("Langue"), f);
    o.Langue = nomDansDossier(langue) ? langue : QStringLiteral("English");
    o.DernierRepertoire = iniform::readText(s, QStringLiteral("Repertoire"), f, dossierCourant);
    o.InclureExtensions = iniform::readOffSwitch(s, QStringLiteral("InclureExtensions"), f);
    o.ExtensionsSelected = sansBlancs(LireINI(s, QStringLiteral("ExtensionsSelected"), f));
    o.ExtensionsSelectedMaj = vb::ucase(o.ExtensionsSelected);
    o.ExtensionsExcluded = sansBlancs(LireINI(s, QStringLiteral("ExtensionsExcluded"), f));
    o.ExtensionsExcludedMaj = vb::ucase(o.ExtensionsExcluded);
    o.ExtensionsSelectedForModification =
        sansBlancs(LireINI(s, QStringLiteral("ExtensionsSelectedForModification"), f));
    o.ExtensionsSelectedForModificationMaj = vb::ucase(o.ExtensionsSelectedForModification);
    o.InclureTout = iniform::readAllSwitch(s, QStringLiteral("InclureTout"), f);
    o.UtiliserCacheNTFS = systemeNT && iniform::readOffSwitch(s, QStringLiteral("UseNTFSCache"), f);
    o.InclureOffice = iniform::readOffSwitch(s, QStringLiteral("InclureOffice"), f);
    o.InclureOO = iniform::readOffSwitch(s, QStringLiteral("InclureOO"), f);
    o.InclurePDF = iniform::readOffSwitch(s, QStringLiteral("InclurePDF"), f);
    o.InclureHTML = iniform::readOffSwitch(s, QStringLiteral("InclureHTML"), f);
    o.InclureJPEG = iniform::readOffSwitch(s, QStringLiteral("InclureJPEG"), f);
    o.InclureXMP = iniform::readOffSwitch(s, QStringLiteral("InclureXMP"), f);
    o.InclureCaches = iniform::readOnSwitch(s, QStringLiteral("InclureCaches"), f);
    o.Surligner = iniform::readOnSwitch(s, QStringLiteral("Surligner"), f);
    o.SurlignerProprietesPersonnelles =
        iniform::readOnSwitch(s, QStringLiteral("SurlignerProprietesPersonnelles"), f);
    o.CouleurSurlignage =
        iniform::readColour(s, QStringLiteral("CouleurSurlignage"), f, qint32(0x8000000D));
    o.ToolTips = iniform::readOnSwitch(s, QStringLiteral("ToolTips"), f);
    o.Contextuel = iniform::readOnSwitch(s, QStringLiteral("Contextuel"), f);
    o.DoubleClicProprietes = iniform::readOffSwitch(s, QStringLiteral("DoubleClicProprietes"), f);
    o.BarreHorizontale = iniform::readOffSwitch(s, QStringLiteral("BarreHorizontale"), f);
    o.HeureLocale = iniform::readOffSwitch(s, QStringLiteral("LocalTime"), f);
    const qint16 lignes = iniform::readNumber16(s, QStringLiteral("LignesTexte"), f, 1);
    o.LignesTexte = (lignes >= 1 && lignes <= 5) ? lignes : qint16(1);
    return o;
}

bool ecrireSelectionFichiers(const OptionsConfiguration& o, const QString& fichierINI)
{
    const QString& f = fichierINI;
    QList<ini::Assignment> cles;
    const QString& s = kConfiguration;
    cles.append({s, QStringLiteral("InclureOffice"), switchText(o.InclureOffice)});
    cles.append({s, QStringLiteral("InclureOO"), switchText(o.InclureOO)});
    cles.append({s, QStringLiteral("InclureHTML"), switchText(o.InclureHTML)});
    cles.append({s, QStringLiteral("InclurePDF"), switchText(o.InclurePDF)});
    cles.append({s, QStringLiteral("InclureJPEG"), switchText(o.InclureJPEG)});
    cles.append({s, QStringLiteral("InclureXMP"), switchText(o.InclureXMP)});
    cles.append({s, QStringLiteral("InclureExtensions"), switchText(o.InclureExtensions)});
    cles.append({s, QStringLiteral("ExtensionsSelected"), sansBlancs(o.ExtensionsSelected)});
    cles.append({s, QStringLiteral("ExtensionsExcluded"), sansBlancs(o.ExtensionsExcluded)});
    cles.append({s, QStringLiteral("InclureTout"), switchText(o.InclureTout)});
    cles.append({s, QStringLiteral("InclureCaches"), switchText(o.InclureCaches)});
    return writeIniKeys(cles, f);
}

QString extensionImage(const QString& chemin)
{
    const qsizetype dot = chemin.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : chemin.mid(dot);
}

QString lireTexteStocke(const QString& stocke)
{
    if (!stocke.startsWith(kFormeEchappee)) {
        QString texte = stocke;
        texte.replace(kLineBreak, QLatin1String("\r\n"));
        return texte;
    }
    static const std::pair<QLatin1StringView, QChar> kEchappes[] = {
        {QLatin1StringView("&#38;"), QLatin1Char('&')},
        {QLatin1StringView("&#13;"), QLatin1Char('\r')},
        {QLatin1StringView("&#10;"), QLatin1Char('\n')},
    };
    QString texte;
    texte.reserve(stocke.size());
    const QStringView reste = QStringView(stocke).sliced(kFormeEchappee.size());
    for (qsizetype i = 0; i < reste.size();) {
        bool remplace = false;
        if (reste[i] == QLatin1Char('&')) {
            for (const auto& [echappe, caractere] : kEchappes) {
                if (reste.sliced(i).startsWith(echappe)) {
                    texte += caractere;
                    i += echappe.size();
                    remplace = true;
                    break;
                }
            }
        }
        if (!remplace)
            texte += reste[i++];
    }
    return texte;
}

QString formeStockee(const QString& texte)
{
    QString ancienne = texte;
    ancienne.replace(QLatin1String("\r\n"), kLineBreak);
    ancienne.replace(QLatin1Char('\r'), kLineBreak);
    ancienne.replace(QLatin1Char('\n'), kLineBreak);
    if (lireTexteStocke(ancienne) == texte)
        return ancienne;
    QString echappee = texte;
    echappee.replace(QLatin1Char('&'), QLatin1String("&#38;"));
    echappee.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    echappee.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    return kFormeEchappee + echappee;
}

QList<ini::Assignment> clesTexteLong(const QString& section, const QString& cle1,
                                    const QString& cle2, const QString& texte)
{
    const QString stored = formeStockee(texte);
    qsizetype cut = std::min<qsizetype>(stored.size(), ini::kMaxValueLength);
    // Never split a surrogate pair between the two keys.
    if (cut < stored.size() && cut > 0 && stored.at(cut - 1).isHighSurrogate())
        --cut;
    return {{section, cle1, stored.left(cut)}, {section, cle2, stored.mid(cut)}};
}

void ecrireTexteLong(const QString& section, const QString& cle1, const QString& cle2,
                     const QString& texte, const QString& fichier)
{
    writeIniKeys(clesTexteLong(section, cle1, cle2, texte), fichier);
}

QString lireTexteLong(const QString& section, const QString& cle1, const QString& cle2,
                      const QString& fichier)
{
    // The second key holds the rest of the text whole, so a long text is never cut.
    return lireTexteStocke(LireINI(section, cle1, fichier)
                           + ini::readValue(fichier, section, cle2, ini::kNoLimit));
}

OptionsHTML lireOptionsHTML(const QString& fichierINI, const QString& dossierProgramme)
{
    const QString& f = fichierINI;
    const QString& s = kHTML;
    OptionsHTML o;
    o.PrefixeTableau = iniform::readText(s, QStringLiteral("PrefixeTableau"), f, QStringLiteral("Vardolin"));
    o.AjouterDate = iniform::readOffSwitch(s, QStringLiteral("AjouterDate"), f);
    o.EffacerAnciensTableaux = iniform::readOnSwitch(s, QStringLiteral("EffacerAnciensTableaux"), f);
    o.ImagesSuivent = iniform::readOffSwitch(s, QStringLiteral("ImagesSuivent"), f);
    const QString liste = LireINI(s, QStringLiteral("PathListeTableaux"), f);
    o.PathListeTableaux = isFolder(liste) ? liste : dossierProgramme;
    o.IndexListes = iniform::readOnSwitch(s, QStringLiteral("IndexListes"), f);
    o.IndexType = iniform::readOnSwitch(s, QStringLiteral("IndexType"), f);
    o.TexteEnTete = lireTexteLong(s, QStringLiteral("TexteEnTete"), QStringLiteral("TexteEnTete2"), f);
    o.ImageEnTete = LireINI(s, QStringLiteral("ImageEnTete"), f);
    o.ExtImageEnTete = extensionImage(o.ImageEnTete);
    o.RenvoiALaLigne = iniform::readOffSwitch(s, QStringLiteral("RenvoiALaLigne"), f);
    o.CouleurTitre = iniform::readColour(s, QStringLiteral("CouleurTitre"), f, 65535);
    o.ImageFond = LireINI(s, QStringLiteral("ImageFond"), f);
    o.ExtImageFond = extensionImage(o.ImageFond);
    o.ImageDebutTableau = LireINI(s, QStringLiteral("ImageDebutTableau"), f);
    o.ExtImageDebutTableau = extensionImage(o.ImageDebutTableau);
    o.TotalDocuments = iniform::readOnSwitch(s, QStringLiteral("TotalDocuments"), f);
    o.DisplayDirectory = iniform::readOnSwitch(s, QStringLiteral("DisplayDirectory"), f);
    o.TextePied = lireTexteLong(s, QStringLiteral("TextePied"), QStringLiteral("TextePied2"), f);
    o.ImagePied = LireINI(s, QStringLiteral("ImagePied"), f);
    o.ExtImagePied = extensionImage(o.ImagePied);
    return o;
}

bool ecrireOptionsHTML(const OptionsHTML& o, const QString& fichierINI)
{
    const QString& f = fichierINI;
    QList<ini::Assignment> cles;
    const QString& s = kHTML;
    cles.append({s, QStringLiteral("PrefixeTableau"), o.PrefixeTableau});
    cles.append({s, QStringLiteral("AjouterDate"), switchText(o.AjouterDate)});
    cles.append({s, QStringLiteral("EffacerAnciensTableaux"), switchText(o.EffacerAnciensTableaux)});
    cles.append({s, QStringLiteral("ImagesSuivent"), switchText(o.ImagesSuivent)});
    cles.append({s, QStringLiteral("PathListeTableaux"), o.PathListeTableaux});
    cles.append({s, QStringLiteral("IndexListes"), switchText(o.IndexListes)});
    cles.append({s, QStringLiteral("IndexType"), switchText(o.IndexType)});
    cles.append(clesTexteLong(s, QStringLiteral("TexteEnTete"), QStringLiteral("TexteEnTete2"), o.TexteEnTete));
    cles.append({s, QStringLiteral("ImageEnTete"), o.ImageEnTete});
    cles.append({s, QStringLiteral("RenvoiALaLigne"), switchText(o.RenvoiALaLigne)});
    cles.append({s, QStringLiteral("CouleurTitre"), QString::number(o.CouleurTitre)});
    cles.append({s, QStringLiteral("ImageFond"), o.ImageFond});
    cles.append({s, QStringLiteral("ImageDebutTableau"), o.ImageDebutTableau});
    cles.append({s, QStringLiteral("TotalDocuments"), switchText(o.TotalDocuments)});
    cles.append({s, QStringLiteral("DisplayDirectory"), switchText(o.DisplayDirectory)});
    cles.append(clesTexteLong(s, QStringLiteral("TextePied"), QStringLiteral("TextePied2"), o.TextePied));
    cles.append({s, QStringLiteral("ImagePied"), o.ImagePied});
    return writeIniKeys(cles, f);
}

OptionsXML lireOptionsXML(const QString& fichierINI, const QString& dossierProgramme)
{
    const QString& f = fichierINI;
    const QString& s = kXML;
    OptionsXML o;
    o.PrefixeXML = iniform::readText(s, QStringLiteral("PrefixeXML"), f, QStringLiteral("Vardolin"));
    o.AjouterDateXML = iniform::readOffSwitch(s, QStringLiteral("AjouterDateXML"), f);
    o.OfficeXML = iniform::readAllSwitch(s, QStringLiteral("OfficeXML"), f);
    o.OOXML = iniform::readAllSwitch(s, QStringLiteral("OOXML"), f);
    o.PDFXML = iniform::readAllSwitch(s, QStringLiteral("PDFXML"), f);
    o.IPTCXML = iniform::readAllSwitch(s, QStringLiteral("IPTCXML"), f);
    o.IPTCMacXML = iniform::readOffSwitch(s, QStringLiteral("IPTCMacXML"), f);
    o.XMPXML = iniform::readOffSwitch(s, QStringLiteral("XMPXML"), f);
    o.GenerateEmptyElements = iniform::readOffSwitch(s, QStringLiteral("GenerateEmptyElements"), f);
    o.FileXSL = LireINI(s, QStringLiteral("FileXSL"), f);
    const QString repository = LireINI(s, QStringLiteral("DirectoryFileXML"), f);
    const QString defaultRepository = joinPath(dossierProgramme, QStringLiteral("xml"));
    if (isFolder(repository))
        o.DirectoryFileXML = repository;
    else if (isFolder(defaultRepository))
        o.DirectoryFileXML = defaultRepository;
    else
        o.DirectoryFileXML = dossierProgramme;
    o.DirectoryXML = LireINI(s, QStringLiteral("DirectoryXML"), f);
    return o;
}

void ecrireOptionsXMLConstruire(const OptionsXML& o, const QString& fichierINI)
{
    const QString& f = fichierINI;
    QList<ini::Assignment> cles;
    const QString& s = kXML;
    cles.append({s, QStringLiteral("PrefixeXML"), vb::trim(o.PrefixeXML)});
    cles.append({s, QStringLiteral("AjouterDateXML"), switchText(o.AjouterDateXML)});
    cles.append({s, QStringLiteral("OfficeXML"), switchText(o.OfficeXML)});
    cles.append({s, QStringLiteral("OOXML"), switchText(o.OOXML)});
    cles.append({s, QStringLiteral("PDFXML"), switchText(o.PDFXML)});
    cles.append({s, QStringLiteral("IPTCXML"), switchText(o.IPTCXML)});
    cles.append({s, QStringLiteral("IPTCMacXML"), switchText(o.IPTCMacXML)});
    cles.append({s, QStringLiteral("XMPXML"), switchText(o.XMPXML)});
    cles.append({s, QStringLiteral("GenerateEmptyElements"), switchText(o.GenerateEmptyElements)});
    writeIniKeys(cles, f);
}

namespace {

// The entry a reports-list record stands for; no value for a malformed record.
std::optional<EntreeListeTableaux> entreeListeTableaux(const QList<recordfile::ReadField>& r)
{
    EntreeListeTableaux e;
    if (r.size() >= 3 && recordfile::toBoolean(r[2])) {
        // "folder","title",#TRUE#
        e.dossier = r[0].text;
        e.titre = r[1].text;
        e.actif = *recordfile::toBoolean(r[2]);
    } else if (r.size() == 2 && recordfile::toBoolean(r[1])) {
        // Legacy "folder/title",#TRUE#: split at the first "/".
        const QString& champ = r[0].text;
        const qsizetype slash = champ.indexOf(QLatin1Char('/'));
        e.dossier = slash < 0 ? champ : champ.left(slash);
        e.titre = slash < 0 ? QString() : champ.mid(slash + 1);
        e.actif = *recordfile::toBoolean(r[1]);
    } else {
        return std::nullopt;
    }
    // A folder whose name is not UTF-8 is stored as its file URL.
    e.dossier = nativepath::fromStoredText(e.dossier);
    if (e.titre.isEmpty())
        e.titre = nativepath::shown(e.dossier);
    return e;
}

} // namespace

QList<EntreeListeTableaux> lireListeTableaux(const QString& fichier)
{
    QList<EntreeListeTableaux> entrees;
    const auto valide = [](const QList<recordfile::ReadField>& r) { return entreeListeTableaux(r).has_value(); };
    const auto records = recordfile::readRecordFile(fichier, valide);
    if (!records)
        return entrees;
    for (const auto& r : *records) {
        // A malformed record is passed over; the records after it still count.
        if (const std::optional<EntreeListeTableaux> e = entreeListeTableaux(r))
            entrees << *e;
    }
    return entrees;
}

namespace {

// A list file that is there but cannot be read was never read into the lists
// that would replace it: it is not written over by them.
bool listeRemplacable(const QString& fichier)
{
    return !nativepath::nameTaken(fichier) || recordfile::readRecordFile(fichier).has_value();
}

} // namespace

bool ecrireListeTableaux(const QString& fichier, const QList<EntreeListeTableaux>& entrees)
{
    if (!listeRemplacable(fichier))
        return false;
    QList<recordfile::Record> records;
    // A folder whose name is not UTF-8 cannot stand as it is in a UTF-8 text
    // file: it is stored as its file URL, which reads back as its bytes.
    for (const EntreeListeTableaux& e : entrees)
        records << recordfile::Record{nativepath::storedText(e.dossier), e.titre, e.actif};
    return recordfile::writeRecordFile(fichier, records);
}

QList<Substitution> lireSubstitutions(const QString& fichier)
{
    QList<Substitution> substitutions;
    const auto records = recordfile::readRecordFile(fichier);
    if (!records)
        return substitutions;
    for (const auto& r : *records) {
        if (r.size() < 2)
            break;
        substitutions << Substitution{r[0].text, r[1].text};
    }
    return substitutions;
}

bool ecrireSubstitutions(const QString& fichier, const QList<Substitution>& substitutions)
{
    if (!listeRemplacable(fichier))
        return false;
    QList<recordfile::Record> records;
    for (const Substitution& s : substitutions)
        records << recordfile::Record{s.chemin, s.remplacement};
    return recordfile::writeRecordFile(fichier, records);
}
