#include "platform/replacing_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The temporary file's name in the folder: "." + the name + ".XXXXXX", the
// name cut short where the whole would pass the 255 bytes a file name may
// hold (a long but legal name must still be writable).
QString temporaryName(const QString& fileName)
{
    constexpr qsizetype kMaxNameBytes = 255;
    const QString suffix = QStringLiteral(".XXXXXX");
    QString base = fileName;
    while (!base.isEmpty() && QFile::encodeName(u'.' + base + suffix).size() > kMaxNameBytes) {
        base.chop(base.size() > 1 && base.back().isLowSurrogate() ? 2 : 1);
    }
    return u'.' + base + suffix;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

ReplacingFile::ReplacingFile(const QString& path)
    : path_(QFileInfo(path).absoluteFilePath())
{
    const QFileInfo info(path_);
    temp_.setFileTemplate(info.absolutePath() + u'/' + temporaryName(info.fileName()));
}

ReplacingFile::~ReplacingFile()
{
    cancel();
}

bool ReplacingFile::open()
{
    if (QFileInfo(path_).isDir()) {
        error_ = QStringLiteral("A folder has this name");
        return false;
    }
    if (!temp_.open()) {
        error_ = temp_.errorString();
        return false;
    }
    return true;
}

bool ReplacingFile::write(QByteArrayView bytes)
{
    // The device says "Unknown error" for a failed write; errno holds why.
    errno = 0;
    if (temp_.write(bytes.data(), bytes.size()) == bytes.size())
        return true;
    const int reason = errno;
    error_ = reason != 0 ? QString::fromLocal8Bit(std::strerror(reason)) : temp_.errorString();
    return false;
}

bool ReplacingFile::commit()
{
    if (!temp_.isOpen()) {
        if (error_.isEmpty())
            error_ = QStringLiteral("The file is not open");
        return false;
    }
    bool ok = temp_.flush();
    if (!ok)
        error_ = temp_.errorString();
    const int fd = temp_.handle();
    if (ok && ::fsync(fd) != 0) {
        error_ = systemError();
        ok = false;
    }
    // A new file gets the permissions any new file of the user gets.
    if (ok)
        ::fchmod(fd, 0666 & ~currentUmask());
    temp_.close();
    if (ok && ::rename(QFile::encodeName(temp_.fileName()).constData(),
                       QFile::encodeName(path_).constData()) != 0) {
        error_ = systemError();
        ok = false;
    }
    if (!ok) {
        temp_.remove();
        return false;
    }
    temp_.setAutoRemove(false);
    return true;
}

void ReplacingFile::cancel()
{
    if (temp_.isOpen() || temp_.autoRemove()) {
        temp_.close();
        if (temp_.autoRemove() && !temp_.fileName().isEmpty())
            temp_.remove();
    }
}
