/*
 * Reads and writes the settings keys of the configuration files, turning each entry of a key table
 * into a member of an options structure and back. Header and footer texts pass through a one-line
 * stored form (formeStockee, lireTexteStocke) and are spread over two keys: the first is cut at
 * the INI value limit and the second holds the rest. The templates lireCle and assignationsCle
 * choose the reading or writing routine from the member type held in the key's variant and from
 * the key's form. The lire, assignations and ecrire overloads only add the section of each options
 * type. The section readers and writers loop over the key tables, and each writer hands all its
 * assignments to a single writeIniKeys call.
 */
#include "config/cles_reglages.h"

#include "config/ini_access.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"
#include "platform/vb_strings.h"

#include <QtGlobal>

#include <array>

namespace {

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


} // namespace

QString lireTexteStocke(const QString& stocke)
{
    // In the earlier form only the whole CR LF pair is decoded; an "&#13;" or "&#10;" on its own
    // stays as written.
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
    // An escape is tried only at an "&"; any other character, and an "&" that starts none of the
    // three escapes, is copied. For example, "&#0;a&#38;#13;b" gives "a&#13;b", because the "#13;"
    // after the decoded "&" is copied as it is.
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
    // CR LF is replaced before lone CR and lone LF, so each pair becomes one kLineBreak instead of
    // two.
    ancienne.replace(QLatin1String("\r\n"), kLineBreak);
    ancienne.replace(QLatin1Char('\r'), kLineBreak);
    ancienne.replace(QLatin1Char('\n'), kLineBreak);
    // The earlier form is kept only when it reads back unchanged. A lone CR would come back as CR
    // LF, and a text that itself begins with "&#0;" would be read as escaped, so both take the
    // escaped form.
    if (lireTexteStocke(ancienne) == texte)
        return ancienne;
    QString echappee = texte;
    // "&" is escaped first, so the "&" of the "&#13;" and "&#10;" added next is not escaped again.
    echappee.replace(QLatin1Char('&'), QLatin1String("&#38;"));
    echappee.replace(QLatin1Char('\r'), QLatin1String("&#13;"));
    echappee.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    return kFormeEchappee + echappee;
}

QList<ini::Assignment> clesTexteLong(const QString& section, const QString& cle1,
                                    const QString& cle2, const QString& texte)
{
    const QString stored = formeStockee(texte);
    // A stored text no longer than ini::kMaxValueLength goes whole into the first key. The second
    // key is still assigned, with an empty value.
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

// The two keys are joined before decoding because the cut can fall inside an escape such as
// "&#38;" or inside "&#13;&#10;".
QString lireTexteLong(const QString& section, const QString& cle1, const QString& cle2,
                      const QString& fichier)
{
    // The second key holds the rest of the text whole, so a long text is never cut.
    return lireTexteStocke(LireINI(section, cle1, fichier)
                           + ini::readValue(fichier, section, cle2, ini::kNoLimit));
}

namespace reglages {

namespace {

QString nomDe(const char16_t* nom)
{
    return QString::fromUtf16(nom);
}

template <class Options>
void lireCle(const QString& section, const Cle<Options>& cle, Options& o, const QString& f)
{
    // A missing key gives the value of a configuration without the section.
    static const Options defauts;
    const CleFixe fixe{section, cle.nom, valeurDeForme(cle.forme)};
    // A bool member is read according to its form: CaseOn and CaseTout have their own readers, and
    // every other form uses the off-switch reader.
    if (auto* m = std::get_if<bool Options::*>(&cle.membre)) {
        switch (cle.forme) {
        case Forme::CaseOn: o.*(*m) = iniform::readOnSwitch(fixe, f); return;
        case Forme::CaseTout: o.*(*m) = iniform::readAllSwitch(fixe, f); return;
        default: o.*(*m) = iniform::readOffSwitch(fixe, f); return;
        }
    }
    if (auto* m = std::get_if<qint32 Options::*>(&cle.membre)) {
        // Colours, 16-bit numbers and plain texts fall back to the member's value in a
        // default-constructed Options.
        o.*(*m) = iniform::readColour(fixe, f, defauts.*(*m));
        return;
    }
    if (auto* m = std::get_if<qint16 Options::*>(&cle.membre)) {
        o.*(*m) = iniform::readNumber16(fixe, f, defauts.*(*m));
        return;
    }
    // A variant holding none of the handled member types leaves the member as it was.
    auto* m = std::get_if<QString Options::*>(&cle.membre);
    if (m == nullptr)
        return;
    // A TexteLong member is read from its two keys, and a Liste member loses every blank
    // character.
    if (cle.forme == Forme::TexteLong)
        o.*(*m) = lireTexteLong(section, nomDe(cle.nom), nomDe(cle.nom2), f);
    else if (cle.forme == Forme::Liste)
        o.*(*m) = sansBlancs(LireINI(fixe, f));
    else
        o.*(*m) = iniform::readText(fixe, f, defauts.*(*m));
}

template <class Options>
QList<ini::Assignment> assignationsCle(const QString& section, const Cle<Options>& cle, const Options& o)
{
    const QString nom = nomDe(cle.nom);
    // A switch is written as "1" or "0" (texteCase) and numbers in decimal. A TexteLong text gives
    // two assignments; every other member gives one.
    if (auto* m = std::get_if<bool Options::*>(&cle.membre))
        return {{section, nom, texteCase(o.*(*m))}};
    if (auto* m = std::get_if<qint32 Options::*>(&cle.membre))
        return {{section, nom, QString::number(o.*(*m))}};
    if (auto* m = std::get_if<qint16 Options::*>(&cle.membre))
        return {{section, nom, QString::number(o.*(*m))}};
    auto* m = std::get_if<QString Options::*>(&cle.membre);
    if (m == nullptr)
        return {};
    const QString& texte = o.*(*m);
    switch (cle.forme) {
    case Forme::TexteLong: return clesTexteLong(section, nom, nomDe(cle.nom2), texte);
    // TexteSansBlancs is passed through vb::trim, while Liste has every blank removed, including
    // those inside the list.
    case Forme::TexteSansBlancs: return {{section, nom, vb::trim(texte)}};
    case Forme::Liste: return {{section, nom, sansBlancs(texte)}};
    default: return {{section, nom, texte}};
    }
}

} // namespace

void lire(const Cle<OptionsConfiguration>& cle, OptionsConfiguration& options, const QString& fichier)
{
    lireCle(configuration::kSection.toString(), cle, options, fichier);
}

void lire(const Cle<OptionsHTML>& cle, OptionsHTML& options, const QString& fichier)
{
    lireCle(kSectionHTML, cle, options, fichier);
}

void lire(const Cle<OptionsXML>& cle, OptionsXML& options, const QString& fichier)
{
    lireCle(kSectionXML, cle, options, fichier);
}

QList<ini::Assignment> assignations(const Cle<OptionsConfiguration>& cle, const OptionsConfiguration& options)
{
    return assignationsCle(configuration::kSection.toString(), cle, options);
}

QList<ini::Assignment> assignations(const Cle<OptionsHTML>& cle, const OptionsHTML& options)
{
    return assignationsCle(kSectionHTML, cle, options);
}

QList<ini::Assignment> assignations(const Cle<OptionsXML>& cle, const OptionsXML& options)
{
    return assignationsCle(kSectionXML, cle, options);
}

bool ecrire(const Cle<OptionsXML>& cle, const OptionsXML& options, const QString& fichier, QString* raison)
{
    return writeIniKeys(assignations(cle, options), fichier, raison);
}

QString texteCase(bool coche)
{
    return coche ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace reglages

QString sansBlancs(const QString& liste)
{
    QString out;
    out.reserve(liste.size());
    // Every character that QChar::isSpace accepts is dropped wherever it is: " jpg, tif " becomes
    // "jpg,tif".
    for (const QChar c : liste)
        if (!c.isSpace())
            out += c;
    return out;
}

OptionsHTML lireOptionsHTML(const QString& fichierINI, const QString& dossierProgramme)
{
    OptionsHTML o;
    for (const reglages::Cle<OptionsHTML>& cle : reglages::clesHTML())
        reglages::lire(cle, o, fichierINI);
    // A stored reports folder that is not an existing directory is replaced by the program folder
    // in the returned options only; nothing is written back to the file here.
    if (!nativepath::isDirectory(o.PathListeTableaux))
        o.PathListeTableaux = dossierProgramme;
    return o;
}

bool ecrireOptionsHTML(const OptionsHTML& o, const QString& fichierINI, QString* raison)
{
    QList<ini::Assignment> cles;
    for (const reglages::Cle<OptionsHTML>& cle : reglages::clesHTML())
        cles.append(reglages::assignations(cle, o));
    return writeIniKeys(cles, fichierINI, raison);
}

OptionsXML lireOptionsXML(const QString& fichierINI, const QString& dossierProgramme)
{
    OptionsXML o;
    for (const reglages::Cle<OptionsXML>& cle : reglages::clesXML())
        reglages::lire(cle, o, fichierINI);
    // The stored repository, else the program folder's "xml", else the program
    // folder; the fallback is not stored.
    const QString parDefaut = joinPath(dossierProgramme, QStringLiteral("xml"));
    // The fallback is checked in order: the stored repository, then the program folder's "xml"
    // folder if it exists, then the program folder itself.
    if (!nativepath::isDirectory(o.DirectoryFileXML))
        o.DirectoryFileXML = nativepath::isDirectory(parDefaut) ? parDefaut : dossierProgramme;
    return o;
}

bool ecrireOptionsXMLConstruire(const OptionsXML& o, const QString& fichierINI, QString* raison)
{
    QList<ini::Assignment> cles;
    // Only the first reglages::xml::kClesConstruire keys of the XML table are assigned; the keys
    // after them are not part of this write.
    for (const reglages::Cle<OptionsXML>& cle : reglages::clesXML().first(reglages::xml::kClesConstruire))
        cles.append(reglages::assignations(cle, o));
    return writeIniKeys(cles, fichierINI, raison);
}
