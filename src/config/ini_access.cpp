#include "config/ini_access.h"

#include "platform/ini_file.h"
#include "platform/vb_strings.h"

#include <array>

bool isWholeValueKey(QStringView cle)
{
    static constexpr std::array<QStringView, 12> kWholeKeys = {
        u"Repertoire",  u"PathListeTableaux", u"ImageEnTete",
        u"ImageFond",   u"ImageDebutTableau", u"ImagePied",
        u"DirectoryXML", u"DirectoryFileXML", u"FileXSL",
        // Extension lists: cut inside an extension, a list would accept other files.
        u"ExtensionsSelected", u"ExtensionsExcluded", u"ExtensionsSelectedForModification",
    };
    for (QStringView k : kWholeKeys) {
        if (k.compare(cle, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString LireINI(const QString& section, const QString& cle, const QString& fichier)
{
    return ini::readValue(fichier, section, cle,
                          isWholeValueKey(cle) ? ini::kNoLimit : ini::kMaxValueLength);
}

bool EcrireINI(const QString& section, const QString& cle, const QString& texte,
               const QString& fichier)
{
    return ini::writeValue(fichier, section, cle, texte);
}

bool writeIniKeys(const QList<ini::Assignment>& cles, const QString& fichier)
{
    return ini::writeValues(fichier, cles);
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

qint32 readNumber(const QString& section, const QString& key, const QString& file,
                  qint32 defaultValue)
{
    const QString v = LireINI(section, key, file);
    if (v.isEmpty())
        return defaultValue;
    return vb::clng(vb::val(v)).value_or(defaultValue);
}

qint16 readNumber16(const QString& section, const QString& key, const QString& file,
                    qint16 defaultValue)
{
    const QString v = LireINI(section, key, file);
    if (v.isEmpty())
        return defaultValue;
    return vb::cint(vb::val(v)).value_or(defaultValue);
}

qint32 readColour(const QString& section, const QString& key, const QString& file,
                  qint32 defaultValue)
{
    const QString v = LireINI(section, key, file);
    if (v.isEmpty())
        return defaultValue;
    const std::optional<double> number = vb::numericValue(v);
    if (!number)
        return defaultValue;
    return vb::clng(*number).value_or(defaultValue);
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
