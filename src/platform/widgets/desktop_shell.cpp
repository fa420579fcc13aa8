#include "platform/widgets/desktop_shell.h"

#include "platform/native_path.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace desktopshell {
namespace {

// The absolute form of a path. A path carrying bytes that are not UTF-8
// (platform/native_path.h) is never handed to QFileInfo, which would lose them.
QString absolutePathOf(const QString& path)
{
    if (!nativepath::hasEscapedBytes(path))
        return QFileInfo(path).absoluteFilePath();
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path);
}

QString localPathOf(const QString& pathOrAddress)
{
    if (pathOrAddress.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return QUrl(pathOrAddress).toLocalFile();
    return absolutePathOf(pathOrAddress);
}

bool pathExists(const QString& path)
{
    struct stat st {};
    return ::stat(nativepath::toBytes(path).constData(), &st) == 0;
}

// Splits an Exec value into its words: double quotes group, a backslash escapes the
// next character (the desktop entry rules).
QStringList execWords(const QString& exec)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            word += exec.at(++i);
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString defaultTextEditorEntry()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                             QStringLiteral("text/plain")});
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    const QString name = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name);
}

QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 (%2 bytes)")
        .arg(QLocale().formattedDataSize(bytes), QLocale().toString(bytes));
}

QString permissionsText(QFileDevice::Permissions p)
{
    QString s;
    s += p & QFileDevice::ReadOwner ? u'r' : u'-';
    s += p & QFileDevice::WriteOwner ? u'w' : u'-';
    s += p & QFileDevice::ExeOwner ? u'x' : u'-';
    s += p & QFileDevice::ReadGroup ? u'r' : u'-';
    s += p & QFileDevice::WriteGroup ? u'w' : u'-';
    s += p & QFileDevice::ExeGroup ? u'x' : u'-';
    s += p & QFileDevice::ReadOther ? u'r' : u'-';
    s += p & QFileDevice::WriteOther ? u'w' : u'-';
    s += p & QFileDevice::ExeOther ? u'x' : u'-';
    return s;
}

// The facts of a file whose name's bytes are not UTF-8, from its status
// (QFileInfo cannot name it); names shown with U+FFFD.
QList<QPair<QString, QString>> bytePathFacts(const QString& path)
{
    QList<QPair<QString, QString>> facts;
    const QLocale locale;
    const qsizetype slash = path.lastIndexOf(u'/');
    facts << qMakePair(QStringLiteral("Name"), nativepath::shown(path.mid(slash + 1)));
    facts << qMakePair(QStringLiteral("Folder"), nativepath::shown(slash > 0 ? path.left(slash) : QStringLiteral("/")));
    struct stat st {};
    if (::stat(nativepath::toBytes(path).constData(), &st) != 0) {
        facts << qMakePair(QStringLiteral("Type"), QStringLiteral("Not found"));
        return facts;
    }
    const bool folder = S_ISDIR(st.st_mode);
    facts << qMakePair(QStringLiteral("Type"), folder ? QStringLiteral("Folder")
                                                      : QMimeDatabase().mimeTypeForFile(nativepath::shown(path), QMimeDatabase::MatchExtension).comment());
    if (S_ISREG(st.st_mode))
        facts << qMakePair(QStringLiteral("Size"), sizeText(st.st_size));
    const auto when = [](const struct timespec& t) {
        return QDateTime::fromSecsSinceEpoch(t.tv_sec).toLocalTime();
    };
    facts << qMakePair(QStringLiteral("Modified"), locale.toString(when(st.st_mtim), QLocale::LongFormat));
    facts << qMakePair(QStringLiteral("Accessed"), locale.toString(when(st.st_atim), QLocale::LongFormat));
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permission> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner}, {S_IXUSR, QFileDevice::ExeOwner},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup}, {S_IXGRP, QFileDevice::ExeGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}, {S_IXOTH, QFileDevice::ExeOther}};
    for (const auto& [bit, permission] : bits)
        if (st.st_mode & bit)
            permissions |= permission;
    facts << qMakePair(QStringLiteral("Permissions"), permissionsText(permissions));
    facts << qMakePair(QStringLiteral("Hidden"),
                       path.mid(slash + 1).startsWith(QLatin1Char('.')) ? QStringLiteral("Yes")
                                                                        : QStringLiteral("No"));
    return facts;
}

} // namespace

bool startDetachedBytes(const QStringList& command)
{
    if (command.isEmpty())
        return false;
    QList<QByteArray> words;
    for (const QString& w : command)
        words << nativepath::toBytes(w);
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    // The error channel tells the parent whether the exec succeeded: it is
    // closed by the exec, or receives errno.
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return false;
    }
    if (child == 0) {
        ::close(channel[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            const int devNull = ::open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                ::dup2(devNull, 0);
                ::dup2(devNull, 1);
                ::dup2(devNull, 2);
            }
            ::execvp(argv[0], argv.data());
            const int code = errno;
            [[maybe_unused]] const auto n = ::write(channel[1], &code, sizeof code);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(channel[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int code = 0;
    ssize_t got = 0;
    do {
        got = ::read(channel[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    ::close(channel[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
}

QStringList execCommand(const QString& execValue, const QString& path)
{
    const QStringList words = execWords(execValue);
    QStringList command;
    bool taken = false;
    for (const QString& w : words) {
        if (w == QLatin1String("%f") || w == QLatin1String("%F")) {
            command << path;
            taken = true;
            continue;
        }
        if (w == QLatin1String("%u") || w == QLatin1String("%U")) {
            command << nativepath::fileUrl(path);
            taken = true;
            continue;
        }
        QString out;
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w.at(i) == QLatin1Char('%') && i + 1 < w.size()) {
                if (w.at(i + 1) == QLatin1Char('%'))
                    out += QLatin1Char('%');
                ++i; // other field codes inside a word are dropped
                continue;
            }
            out += w.at(i);
        }
        if (!out.isEmpty())
            command << out;
    }
    if (command.isEmpty())
        return {};
    if (!taken)
        command << path;
    return command;
}

QString desktopEntryExec(const QString& desktopEntryText)
{
    bool inEntry = false;
    const QStringList lines = desktopEntryText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == QLatin1String("Exec"))
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

QList<QPair<QString, QString>> fileFacts(const QString& path)
{
    if (nativepath::hasEscapedBytes(path))
        return bytePathFacts(path);
    QList<QPair<QString, QString>> facts;
    const QFileInfo info(path);
    const QLocale locale;
    facts << qMakePair(QStringLiteral("Name"), info.fileName());
    facts << qMakePair(QStringLiteral("Folder"), info.absolutePath());
    if (!info.exists()) {
        facts << qMakePair(QStringLiteral("Type"), QStringLiteral("Not found"));
        return facts;
    }
    const QString type = info.isDir() ? QStringLiteral("Folder")
                                      : QMimeDatabase().mimeTypeForFile(info).comment();
    facts << qMakePair(QStringLiteral("Type"), type);
    if (info.isFile())
        facts << qMakePair(QStringLiteral("Size"), sizeText(info.size()));
    const QDateTime birth = info.birthTime();
    if (birth.isValid())
        facts << qMakePair(QStringLiteral("Created"), locale.toString(birth, QLocale::LongFormat));
    facts << qMakePair(QStringLiteral("Modified"),
                       locale.toString(info.lastModified(), QLocale::LongFormat));
    facts << qMakePair(QStringLiteral("Accessed"),
                       locale.toString(info.lastRead(), QLocale::LongFormat));
    facts << qMakePair(QStringLiteral("Owner"), info.owner());
    facts << qMakePair(QStringLiteral("Permissions"), permissionsText(info.permissions()));
    facts << qMakePair(QStringLiteral("Hidden"),
                       info.fileName().startsWith(QLatin1Char('.')) ? QStringLiteral("Yes")
                                                                    : QStringLiteral("No"));
    return facts;
}

} // namespace desktopshell

bool SystemDesktopShell::openDocument(const QString& pathOrAddress)
{
    if (pathOrAddress.isEmpty())
        return false;
    if (isWebAddress(pathOrAddress))
        return QDesktopServices::openUrl(QUrl(pathOrAddress, QUrl::StrictMode));
    const QString path = desktopshell::localPathOf(pathOrAddress);
    if (!desktopshell::pathExists(path))
        return false;
    // The launcher runs on its own; it exits with 3 when no application or
    // method takes the file, which is then told through notOpened.
    auto* launcher = new QProcess;
    launcher->setProgram(QStringLiteral("xdg-open"));
    // A name whose bytes are not UTF-8 goes as a file URL, whose escapes carry
    // the bytes; QProcess would pass such a path as other text.
    launcher->setArguments({nativepath::hasEscapedBytes(path) ? nativepath::fileUrl(path) : path});
    launcher->setStandardInputFile(QProcess::nullDevice());
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->setStandardErrorFile(QProcess::nullDevice());
    const std::function<void(const QString&)> notOpenedNow = notOpened;
    QObject::connect(launcher, &QProcess::finished, launcher,
                     [launcher, path, notOpenedNow](int exitCode, QProcess::ExitStatus status) {
                         if (status == QProcess::NormalExit && exitCode == desktopshell::kNoApplicationExit
                             && notOpenedNow)
                             notOpenedNow(path);
                         launcher->deleteLater();
                     });
    launcher->start();
    if (!launcher->waitForStarted()) {
        delete launcher;
        return false;
    }
    return true;
}

bool SystemDesktopShell::openInTextEditor(const QString& path)
{
    const QString absolute = desktopshell::absolutePathOf(path);
    const bool octets = nativepath::hasEscapedBytes(absolute);
    const QString entry = desktopshell::defaultTextEditorEntry();
    if (!entry.isEmpty()) {
        QFile f(entry);
        if (f.open(QIODevice::ReadOnly)) {
            const QStringList command = desktopshell::execCommand(
                desktopshell::desktopEntryExec(QString::fromUtf8(f.readAll())), absolute);
            if (octets ? desktopshell::startDetachedBytes(command)
                       : !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1)))
                return true;
        }
    }
    if (octets)
        return desktopshell::startDetachedBytes({QStringLiteral("xdg-open"), nativepath::fileUrl(absolute)});
    return QProcess::startDetached(QStringLiteral("xdg-open"), {absolute});
}

void SystemDesktopShell::showProperties(const QString& path)
{
    const QString absolute = desktopshell::absolutePathOf(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(service).value()) {
        QDBusInterface manager(service, QStringLiteral("/org/freedesktop/FileManager1"), service, bus);
        manager.setTimeout(3000);
        const QDBusMessage reply = manager.call(
            QStringLiteral("ShowItemProperties"),
            QStringList{nativepath::fileUrl(absolute)}, QString());
        if (reply.type() == QDBusMessage::ReplyMessage)
            return;
    }

    // No file manager answered: a small read-only dialog of our own, not modal.
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(nativepath::shown(absolute.mid(absolute.lastIndexOf(u'/') + 1)));
    auto* layout = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;
    const auto facts = desktopshell::fileFacts(absolute);
    for (const auto& fact : facts) {
        auto* value = new QLabel(fact.second);
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* name = new QLabel(fact.first);
        name->setTextFormat(Qt::PlainText);
        form->addRow(name, value);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::close);
    layout->addWidget(buttons);
    dialog->show();
}
