#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef VARDOLIN_DATA_DIR
#define VARDOLIN_DATA_DIR "/usr/local/share/vardolin"
#endif

namespace {

QString cleanFolder(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

QString programFolder()
{
    const QString home = qEnvironmentVariable("VARDOLIN_HOME");
    if (!home.isEmpty()) {
        const QString folder = cleanFolder(home);
        QDir().mkpath(folder);
        return folder;
    }
    if (QCoreApplication::instance()) {
        const QString exeFolder = cleanFolder(QCoreApplication::applicationDirPath());
        const QFileInfo exeInfo(exeFolder);
        if (QFileInfo::exists(joinPath(exeFolder, QStringLiteral("ChoixConfiguration.ini")))
            || (exeInfo.isDir() && exeInfo.isWritable()))
            return exeFolder;
    }
    QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config/vardolin");
    config = cleanFolder(config);
    QDir().mkpath(config);
    return config;
}

QStringList languageFolders()
{
    QStringList folders{joinPath(programFolder(), QStringLiteral("Language"))};
    const QString installed =
        joinPath(cleanFolder(QStringLiteral(VARDOLIN_DATA_DIR)), QStringLiteral("Language"));
    if (!folders.contains(installed))
        folders << installed;
    return folders;
}

bool sameFolder(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QDir::cleanPath(a) == QDir::cleanPath(b);
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString start = folder;
    while (start.size() > 1 && start.endsWith(QLatin1Char('/')))
        start.chop(1);
    qsizetype skip = 0;
    while (skip < name.size() && name.at(skip) == QLatin1Char('/'))
        ++skip;
    if (start == QLatin1String("/"))
        return start + name.mid(skip);
    return start + QLatin1Char('/') + name.mid(skip);
}

QString ownFilePath(const QString& folder, const QString& fileName)
{
    const QString exact = joinPath(folder, fileName);
    if (QFileInfo::exists(exact))
        return exact;
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return joinPath(folder, name);
    }
    return exact;
}
