#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testsupport {

QString fixturePath(const QString& relative)
{
    return QStringLiteral(VARDOLIN_FIXTURES) + QLatin1Char('/') + relative;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList filesUnder(const QString& root)
{
    QStringList names;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    names.sort();
    return names;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

ScopedProgramFolder::ScopedProgramFolder()
    : previous_(qgetenv("VARDOLIN_HOME"))
{
    qputenv("VARDOLIN_HOME", dir_.path().toLocal8Bit());
}

ScopedProgramFolder::~ScopedProgramFolder()
{
    qputenv("VARDOLIN_HOME", previous_);
}

} // namespace testsupport
