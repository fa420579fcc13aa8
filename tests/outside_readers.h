// Other programs that read document properties, run as the tests' second
// opinion on what the property writer saved: exiftool and the office suite
// (scripts/setup.sh installs both). Each gives an empty answer where the
// program is missing: the test skips that check, and ends with
// VARDOLIN_NEEDS_TOOL, which fails it under CI.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace outsidereaders {

inline QString exiftoolProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

inline QString officeSuiteProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
}

// exiftool's tags of each file, by the file's path as given.
inline QMap<QString, QJsonObject> exiftoolTags(const QStringList& paths)
{
    QMap<QString, QJsonObject> out;
    const QString exiftool = exiftoolProgram();
    if (exiftool.isEmpty() || paths.isEmpty())
        return out;
    QProcess p;
    p.start(exiftool, QStringList{QStringLiteral("-j"), QStringLiteral("-charset"), QStringLiteral("utf8")} + paths);
    EXPECT_TRUE(p.waitForFinished(120000)) << "exiftool did not end";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    for (const QJsonValue& v : QJsonDocument::fromJson(p.readAllStandardOutput()).array())
        out.insert(v.toObject()[QStringLiteral("SourceFile")].toString(), v.toObject());
    return out;
}

// The document meta (dc:title, meta:initial-creator, ...: qualified name to
// text; "meta:user-defined:<name>" for a user-defined one) of each file as the office suite reads it, by the file's path as
// given: all converted in one run to flat documents in `work`.
inline QMap<QString, QMap<QString, QString>> officeSuiteMeta(const QStringList& paths, const QString& work)
{
    QMap<QString, QMap<QString, QString>> out;
    const QString office = officeSuiteProgram();
    if (office.isEmpty() || paths.isEmpty())
        return out;
    const QString target = work + QStringLiteral("/converted");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(office, QStringList{QStringLiteral("-env:UserInstallation=")
                                    + QUrl::fromLocalFile(work + QStringLiteral("/profile")).toString(),
                                QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("fodt"),
                                QStringLiteral("--outdir"), target}
                        + paths);
    EXPECT_TRUE(p.waitForFinished(300000)) << "the conversion did not end";
    const QString log = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << log.toStdString();
    for (const QString& path : paths) {
        QFile f(target + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QStringLiteral(".fodt"));
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "not converted: " << path.toStdString() << "\n" << log.toStdString();
            continue;
        }
        QXmlStreamReader xml(&f);
        QMap<QString, QString> meta;
        bool inMeta = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("office:meta"))
                inMeta = true;
            else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("office:meta"))
                break;
            else if (inMeta && xml.isStartElement()) {
                QString key = xml.qualifiedName().toString();
                if (key == QLatin1String("meta:user-defined")) // one per name
                    key += QLatin1Char(':') + xml.attributes().value(QLatin1String("meta:name")).toString();
                meta.insert(key, xml.readElementText(QXmlStreamReader::IncludeChildElements));
            }
        }
        out.insert(path, meta);
    }
    return out;
}

} // namespace outsidereaders
