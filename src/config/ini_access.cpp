/*
 * Wraps the ini file layer so each key is handled as the table of keys says. A key's Valeur kind
 * sets the read length limit and decides whether a path is turned into its stored text and back.
 * The overloads taking names look the kind up with reglages::valeurDe and go through the CleFixe
 * ones, so both ways store a name alike. The iniform readers build value forms on LireINI:
 * switches compare the text with "1" or "0", while numbers and colours convert through the vb
 * helpers and fall back to the caller's default.
 */
#include "config/ini_access.h"

#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "platform/vb_strings.h"

using reglages::CleFixe;
using reglages::Valeur;

namespace {

CleFixe cleDeNom(const QString& section, const QString& cle)
{
    // Section and name stay as given; only the kind comes from the table, by the key's name alone.
    return {section, cle, reglages::valeurDe(cle)};
}

// The text a value is stored as: a path so that it reads back as the same bytes,
// also when a name in it is not UTF-8 (platform/native_path.h).
QString texteStocke(Valeur valeur, const QString& texte)
{
    // Only paths are converted; lists and short texts are stored exactly as given.
    return valeur == Valeur::Chemin ? nativepath::storedText(texte) : texte;
}

} // namespace

QString LireINI(const CleFixe& cle, const QString& fichier)
{
    // Paths and lists come back whole. A short value, and any kind not matched here, is read with
    // the kMaxValueLength limit after the switch.
    switch (cle.valeur) {
    case Valeur::Chemin:
        return nativepath::fromStoredText(ini::readValue(fichier, cle.section, cle.nom, ini::kNoLimit));
    case Valeur::Liste:
        return ini::readValue(fichier, cle.section, cle.nom, ini::kNoLimit);
    case Valeur::Court:
        break;
    }
    return ini::readValue(fichier, cle.section, cle.nom, ini::kMaxValueLength);
}

QString LireINI(const QString& section, const QString& cle, const QString& fichier)
{
    return LireINI(cleDeNom(section, cle), fichier);
}

ini::Assignment assignation(const CleFixe& cle, const QString& texte)
{
    // The text is kept raw here; writeIniKeys converts it later by the key's name.
    return {cle.section.toString(), cle.nom.toString(), texte};
}

bool EcrireINI(const CleFixe& cle, const QString& texte, const QString& fichier, QString* raison)
{
    return ini::writeValue(fichier, cle.section.toString(), cle.nom.toString(), texteStocke(cle.valeur, texte),
                           raison);
}

bool EcrireINI(const QString& section, const QString& cle, const QString& texte,
               const QString& fichier, QString* raison)
{
    return EcrireINI(cleDeNom(section, cle), texte, fichier, raison);
}

bool writeIniKeys(const QList<ini::Assignment>& cles, const QString& fichier, QString* raison)
{
    // A copy, so the caller's list keeps the unconverted texts.
    QList<ini::Assignment> stockees = cles;
    for (ini::Assignment& a : stockees)
        a.value = texteStocke(reglages::valeurDe(a.key), a.value);
    return ini::writeValues(fichier, stockees, raison);
}

namespace iniform {

bool readOffSwitch(const CleFixe& key, const QString& file)
{
    // Any other text gives false, "01" and "true" included.
    return LireINI(key, file) == QLatin1String("1");
}

bool readOnSwitch(const CleFixe& key, const QString& file)
{
    return LireINI(key, file) != QLatin1String("0");
}

bool readAllSwitch(const CleFixe& key, const QString& file)
{
    // Only a missing or empty value and "1" give true; "0", "2" and "yes" give false.
    const QString v = LireINI(key, file);
    return v.isEmpty() || v == QLatin1String("1");
}

namespace {

// The value of a key as `convert` reads it; the default when the key is
// missing or empty, or when `convert` finds no value in it.
template <typename T, typename Convert>
T readConverted(const CleFixe& key, const QString& file, T defaultValue, Convert convert)
{
    const QString v = LireINI(key, file);
    // Empty counts as missing, so the converters never see an empty text.
    if (v.isEmpty())
        return defaultValue;
    return convert(v).value_or(defaultValue);
}

} // namespace

qint32 readNumber(const CleFixe& key, const QString& file, qint32 defaultValue)
{
    // val takes the leading number and clng rounds it, so "12abc" gives 12 and "2.5" gives 2. A
    // value outside the 32-bit range makes clng give no value, so the default is returned.
    return readConverted(key, file, defaultValue, [](const QString& v) { return vb::clng(vb::val(v)); });
}

qint16 readNumber16(const CleFixe& key, const QString& file, qint16 defaultValue)
{
    return readConverted(key, file, defaultValue, [](const QString& v) { return vb::cint(vb::val(v)); });
}

qint32 readColour(const CleFixe& key, const QString& file, qint32 defaultValue)
{
    return readConverted(key, file, defaultValue, [](const QString& v) -> std::optional<qint32> {
        // Uses numericValue instead of val, so text after the number makes the whole value no
        // number, and the default is returned.
        const std::optional<double> number = vb::numericValue(v);
        return number ? vb::clng(*number) : std::nullopt;
    });
}

QString readText(const CleFixe& key, const QString& file, const QString& defaultValue)
{
    // An empty value is taken as missing, as in LireINI.
    const QString v = LireINI(key, file);
    return v.isEmpty() ? defaultValue : v;
}

} // namespace iniform
