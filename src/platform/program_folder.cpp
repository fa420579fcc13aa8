#include "platform/program_folder.h"

#include "platform/native_path.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef VARDOLIN_DATA_DIR
#define VARDOLIN_DATA_DIR "/usr/local/share/vardolin"
#endif

namespace {

// The absolute form of a path text, "." and ".." folded; a relative path is
// taken from the current folder, by its bytes.
QString cleanFolder(const QString& folder)
{
    QString path = folder;
    if (!path.startsWith(QLatin1Char('/'))) {
        QString here = QDir::currentPath();
        if (char* cwd = ::getcwd(nullptr, 0)) {
            here = nativepath::fromBytes(QByteArray(cwd));
            std::free(cwd);
        }
        path = here + QLatin1Char('/') + path;
    }
    return QDir::cleanPath(path);
}

// Makes a folder and the folders above it, by their bytes; the system's
// error of the first folder that could not be made (0 when none failed): the
// folders below it fail only because it is missing.
int makeFolders(const QString& folder)
{
    const QByteArray path = nativepath::toBytes(folder);
    int failure = 0;
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        if (::mkdir((slash < 0 ? path : path.left(slash)).constData(), 0777) != 0 && errno != EEXIST
            && failure == 0)
            failure = errno;
        if (slash < 0)
            break;
    }
    return failure;
}

// The user's home folder by its bytes: HOME, else the password database's
// entry (a job started without HOME: cron, env -i); empty when neither
// names one.
QByteArray homeFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return home;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return QByteArray(found->pw_dir);
    return {};
}

// The folder of the running executable, by its bytes; empty when it cannot
// be known.
QString executableFolder()
{
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", target.data(), std::size_t(target.size()));
    if (n > 0 && n < target.size()) {
        target.truncate(n);
        const qsizetype slash = target.lastIndexOf('/');
        if (slash >= 0)
            return cleanFolder(nativepath::fromBytes(slash == 0 ? QByteArray("/") : target.left(slash)));
    }
    if (!QCoreApplication::instance())
        return QString();
    return cleanFolder(QCoreApplication::applicationDirPath());
}

} // namespace

namespace {

// The program's own folder among the desktop's per-user folders of one kind:
// the one the variable `variable` names, else `under` in the home folder
// (HOME, or the password database's entry where HOME is not set).
QString userFolder(const char* variable, const char* under, QStandardPaths::StandardLocation location)
{
    // The desktop's folders come from environment variables whose bytes need
    // not be UTF-8: such a folder is built from the bytes themselves.
    const QByteArray xdg = qgetenv(variable);
    const QByteArray home = homeFolder();
    const auto isText = [](const QByteArray& b) { return !nativepath::hasEscapedBytes(nativepath::fromBytes(b)); };
    // Without HOME the toolkit would take the root for the home folder.
    const bool sansHome = qEnvironmentVariableIsEmpty("HOME") && !xdg.startsWith('/');
    QString folder;
    if (!sansHome && (QStandardPaths::isTestModeEnabled() || (isText(xdg) && isText(home)))) {
        folder = QStandardPaths::writableLocation(location);
    } else {
        folder = nativepath::fromBytes(xdg.startsWith('/') ? xdg : home + '/' + under);
        for (const QString& part : {QCoreApplication::organizationName(), QCoreApplication::applicationName()})
            if (!part.isEmpty())
                folder += QLatin1Char('/') + part;
    }
    if (folder.isEmpty())
        folder = QDir::homePath() + QLatin1Char('/') + QLatin1StringView(under) + QStringLiteral("/vardolin");
    return cleanFolder(folder);
}

} // namespace

QString userConfigFolder()
{
    return userFolder("XDG_CONFIG_HOME", ".config", QStandardPaths::AppConfigLocation);
}

QString userCacheFolder()
{
    return userFolder("XDG_CACHE_HOME", ".cache", QStandardPaths::CacheLocation);
}

QString programFolderFailure(const QString& folder)
{
    if (nativepath::isDirectory(folder))
        return {};
    int failure = makeFolders(folder);
    if (nativepath::isDirectory(folder))
        return {};
    if (failure == 0)
        failure = ENOTDIR;
    return QString::fromLocal8Bit(std::strerror(failure));
}

QString programFolder()
{
    // Taken by its bytes: a folder whose name is not UTF-8 is that folder,
    // never the one its shown name would give.
    const QByteArray home = qgetenv("VARDOLIN_HOME");
    if (!home.isEmpty()) {
        const QString folder = cleanFolder(nativepath::fromBytes(home));
        makeFolders(folder);
        return folder;
    }
    if (QCoreApplication::instance()) {
        const QString exeFolder = executableFolder();
        if ((!exeFolder.isEmpty() && nativepath::exists(joinPath(exeFolder, QStringLiteral("ChoixConfiguration.ini"))))
            || (nativepath::isDirectory(exeFolder) && ::access(nativepath::toBytes(exeFolder).constData(), W_OK) == 0))
            return exeFolder;
    }
    const QString config = userConfigFolder();
    makeFolders(config);
    return config;
}

QStringList languageFolders()
{
    const QString language = QStringLiteral("Language");
    QStringList folders{joinPath(programFolder(), language)};
    // What ships with the program stands beside it (a portable copy, the build
    // tree) or where it is installed, whichever folder keeps the settings.
    const QString exeFolder = executableFolder();
    const QString beside = exeFolder.isEmpty() ? QString() : joinPath(exeFolder, language);
    const QString installed = joinPath(cleanFolder(QStringLiteral(VARDOLIN_DATA_DIR)), language);
    for (const QString& folder : {beside, installed})
        if (!folder.isEmpty() && !folders.contains(folder))
            folders << folder;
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
    if (nativepath::exists(exact))
        return exact;
    // The folder's names by their bytes, in byte order, so that the first
    // match is always the same one.
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(nativepath::toBytes(folder.isEmpty() ? QStringLiteral(".") : folder).constData())) {
        while (const dirent* e = ::readdir(dir))
            names << QByteArray(e->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    for (const QByteArray& bytes : names) {
        const QString name = nativepath::fromBytes(bytes);
        if (name.compare(fileName, Qt::CaseInsensitive) == 0 && !nativepath::isDirectory(joinPath(folder, name)))
            return joinPath(folder, name);
    }
    return exact;
}
