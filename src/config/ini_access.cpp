#include "config/ini_access.h"

#include "platform/ini_file.h"
#include "platform/native_path.h"
#include "platform/vb_strings.h"

#include <array>

bool isPathKey(QStringView cle)
{
    static constexpr std::array<QStringView, 9> kPathKeys = {
        u"Repertoire",  u"PathListeTableaux", u"ImageEnTete",
        u"ImageFond",   u"ImageDebutTableau", u"ImagePied",
        u"DirectoryXML", u"DirectoryFileXML", u"FileXSL",
    };
    for (QStringView k : kPathKeys) {
        if (k.compare(cle, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isWholeValueKey(QStringView cle)
{
    // Extension lists: cut inside an extension, a list would accept other files.
    static constexpr std::array<QStringView, 3> kListKeys = {
        u"ExtensionsSelected", u"ExtensionsExcluded", u"ExtensionsSelectedForModification",
    };
    if (isPathKey(cle))
        return true;
    for (QStringView k : kListKeys) {
        if (k.compare(cle, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A path is stored so that it reads back as the same bytes, also when a name
// in it is not UTF-8 (platform/native_path.h).
QString LireINI(const QString& section, const QString& cle, const QString& fichier)
{
    if (isPathKey(cle))
        return nativepath::fromStoredText(ini::readValue(fichier, section, cle, ini::kNoLimit));
    return ini::readValue(fichier, section, cle,
                          isWholeValueKey(cle) ? ini::kNoLimit : ini::kMaxValueLength);
}

bool EcrireINI(const QString& section, const QString& cle, const QString& texte,
               const QString& fichier)
{
    return ini::writeValue(fichier, section, cle, isPathKey(cle) ? nativepath::storedText(texte) : texte);
}

bool writeIniKeys(const QList<ini::Assignment>& cles, const QString& fichier)
{
    QList<ini::Assignment> stockees = cles;
    for (ini::Assignment& a : stockees)
        if (isPathKey(a.key))
            a.value = nativepath::storedText(a.value);
    return ini::writeValues(fichier, stockees);
}

namespace iniform {

bool readOffSwitch(const QString& section, const QString& key, const QString& file)
{
    return LireINI(section, key, file) == QLatin1String("1");
}

bool readOnSwitch(const QString& section, const QString& key, const QString& file)
{
    return LireINI(section, key, file) != QLatin1String("0");
}

bool readAllSwitch(const QString& section, const QString& key, const QString& file)
{
    const QString v = LireINI(section, key, file);
    return v.isEmpty() || v == QLatin1String("1");
}

namespace {

// The value of a key as `convert` reads it; the default when the key is
// missing or empty, or when `convert` finds no value in it.
template <typename T, typename Convert>
T readConverted(const QString& section, const QString& key, const QString& file, T defaultValue, Convert convert)
{
    const QString v = LireINI(section, key, file);
    if (v.isEmpty())
        return defaultValue;
    return convert(v).value_or(defaultValue);
}

} // namespace

qint32 readNumber(const QString& section, const QString& key, const QString& file,
                  qint32 defaultValue)
{
    return readConverted(section, key, file, defaultValue, [](const QString& v) { return vb::clng(vb::val(v)); });
}

qint16 readNumber16(const QString& section, const QString& key, const QString& file,
                    qint16 defaultValue)
{
    return readConverted(section, key, file, defaultValue, [](const QString& v) { return vb::cint(vb::val(v)); });
}

qint32 readColour(const QString& section, const QString& key, const QString& file,
                  qint32 defaultValue)
{
    return readConverted(section, key, file, defaultValue, [](const QString& v) -> std::optional<qint32> {
        const std::optional<double> number = vb::numericValue(v);
        return number ? vb::clng(*number) : std::nullopt;
    });
}

QString readText(const QString& section, const QString& key, const QString& file,
                 const QString& defaultValue)
{
    const QString v = LireINI(section, key, file);
    return v.isEmpty() ? defaultValue : v;
}

bool writeSwitch(const QString& section, const QString& key, bool on, const QString& file)
{
    return EcrireINI(section, key, on ? QStringLiteral("1") : QStringLiteral("0"), file);
}

bool writeNumber(const QString& section, const QString& key, qint64 value, const QString& file)
{
    return EcrireINI(section, key, QString::number(value), file);
}

} // namespace iniform
