#include "platform/widgets/desktop_shell.h"

#include "platform/descriptor_io.h"
#include "platform/native_path.h"
#include "platform/widgets/widget_interaction.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMap>
#include <QMimeDatabase>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <fcntl.h>
#include <pwd.h>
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

// The name of the user `uid`, or its number when the system names none.
QString ownerName(uid_t uid)
{
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// The desktop file name of the default application for text/plain; empty when
// the desktop names none.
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
    return name;
}

// Whether a program can be run: an absolute path to an executable file, or a
// name found on the search path.
bool programFound(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (program.contains(QLatin1Char('/')))
        return ::access(nativepath::toBytes(program).constData(), X_OK) == 0;
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The text of a file; empty when it cannot be read.
QString fileText(const QString& file)
{
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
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
    // The channel closes unread when the program started; else it holds the
    // reason it did not.
    int code = 0;
    bool failed = false;
    const qint64 got = descriptorio::readUpTo(channel[0], reinterpret_cast<char*>(&code), sizeof code, &failed);
    ::close(channel[0]);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0 && !failed;
}

QStringList applicationsFor(const QString& mimeType)
{
    QStringList lists;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << fileText(dir + QStringLiteral("/mimeapps.list"));
    const QStringList applications = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& dir : applications)
        lists << fileText(dir + QStringLiteral("/mimeapps.list"));
    QStringList caches;
    for (const QString& dir : applications)
        caches << fileText(dir + QStringLiteral("/mimeinfo.cache"));
    return desktopentries::applicationsFor(mimeType, lists, caches);
}

QStringList inTerminal(const QStringList& command)
{
    // Each terminal with the option after which the rest of its arguments is
    // the command to run, word by word.
    struct Terminal {
        const char* program;
        const char* option;
    };
    static constexpr Terminal kTerminals[] = {
        {"x-terminal-emulator", "-e"}, {"xdg-terminal-exec", nullptr}, {"gnome-terminal", "--"},
        {"konsole", "-e"},             {"xfce4-terminal", "-x"},        {"mate-terminal", "-x"},
        {"xterm", "-e"},
    };
    if (command.isEmpty())
        return {};
    for (const Terminal& t : kTerminals) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(t.program));
        if (program.isEmpty())
            continue;
        QStringList run{program};
        if (t.option)
            run << QString::fromLatin1(t.option);
        return run + command;
    }
    return {};
}

QList<QStringList> textEditorCommands(const QString& defaultEntry, const QString& path)
{
    QList<QStringList> commands;
    QList<QStringList> inTerminals;
    const auto add = [&](const QString& name, bool isDefault) {
        const QString text = fileText(QStandardPaths::locate(QStandardPaths::ApplicationsLocation, name));
        if (text.isEmpty())
            return;
        const desktopentries::DesktopEntry entry = desktopentries::parseDesktopEntry(text);
        if (entry.hidden || (!entry.tryExec.isEmpty() && !programFound(entry.tryExec)))
            return;
        const QStringList command = desktopentries::execCommand(entry.exec, path);
        if (command.isEmpty() || !programFound(command.first()))
            return;
        if (!entry.terminal) {
            commands << command;
            return;
        }
        // A program that shows itself only in a terminal, started without one,
        // would run unseen.
        const QStringList terminal = inTerminal(command);
        if (terminal.isEmpty())
            return;
        (isDefault ? commands : inTerminals) << terminal;
    };
    if (!defaultEntry.isEmpty())
        add(defaultEntry, true);
    for (const QString& name : applicationsFor(QStringLiteral("text/plain")))
        if (name != defaultEntry)
            add(name, false);
    commands << inTerminals;
    return commands;
}

DesktopShell::Opening openingOfExit(int exitStatus)
{
    switch (exitStatus) {
    case 0:
        return DesktopShell::Opening::Started;
    case 2:
        return DesktopShell::Opening::NotFound;
    case 3:
        return DesktopShell::Opening::NoApplication;
    default:
        return DesktopShell::Opening::Failed;
    }
}

QList<QPair<QString, QString>> fileFacts(const QString& path)
{
    // Read by the name's bytes, so that a name that is not UTF-8 gives its own
    // file's facts (shown with U+FFFD), all of them.
    const QString absolute = absolutePathOf(path);
    const qsizetype slash = absolute.lastIndexOf(u'/');
    const QString name = nativepath::shown(absolute.mid(slash + 1));
    const QByteArray bytes = nativepath::toBytes(absolute);
    QList<QPair<QString, QString>> facts;
    const QLocale locale;
    facts << qMakePair(QStringLiteral("Name"), name);
    facts << qMakePair(QStringLiteral("Folder"),
                       nativepath::shown(slash > 0 ? absolute.left(slash) : QStringLiteral("/")));
    struct statx st {};
    if (::statx(AT_FDCWD, bytes.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &st) != 0) {
        facts << qMakePair(QStringLiteral("Type"), QStringLiteral("Not found"));
        return facts;
    }
    const QMimeDatabase mimes;
    QString type;
    if (S_ISDIR(st.stx_mode)) {
        type = QStringLiteral("Folder");
    } else if (S_ISREG(st.stx_mode)) {
        // By its name and its first bytes, as the file manager tells it.
        QFile file;
        const int fd = ::open(bytes.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            type = mimes.mimeTypeForFileNameAndData(name, &file).comment();
        else {
            if (fd >= 0)
                ::close(fd);
            type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment();
        }
    } else {
        const char* kind = S_ISCHR(st.stx_mode)    ? "inode/chardevice"
                           : S_ISBLK(st.stx_mode)  ? "inode/blockdevice"
                           : S_ISFIFO(st.stx_mode) ? "inode/fifo"
                                                   : "inode/socket";
        type = mimes.mimeTypeForName(QString::fromLatin1(kind)).comment();
    }
    facts << qMakePair(QStringLiteral("Type"), type);
    if (S_ISREG(st.stx_mode))
        facts << qMakePair(QStringLiteral("Size"), sizeText(qint64(st.stx_size)));
    const auto when = [&locale](const struct statx_timestamp& t) {
        return locale.toString(QDateTime::fromMSecsSinceEpoch(t.tv_sec * 1000 + t.tv_nsec / 1000000),
                               QLocale::LongFormat);
    };
    if (st.stx_mask & STATX_BTIME)
        facts << qMakePair(QStringLiteral("Created"), when(st.stx_btime));
    facts << qMakePair(QStringLiteral("Modified"), when(st.stx_mtime));
    facts << qMakePair(QStringLiteral("Accessed"), when(st.stx_atime));
    facts << qMakePair(QStringLiteral("Owner"), ownerName(st.stx_uid));
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permission> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner}, {S_IXUSR, QFileDevice::ExeOwner},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup}, {S_IXGRP, QFileDevice::ExeGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}, {S_IXOTH, QFileDevice::ExeOther}};
    for (const auto& [bit, permission] : bits)
        if (st.stx_mode & bit)
            permissions |= permission;
    facts << qMakePair(QStringLiteral("Permissions"), permissionsText(permissions));
    facts << qMakePair(QStringLiteral("Hidden"),
                       name.startsWith(QLatin1Char('.')) ? QStringLiteral("Yes") : QStringLiteral("No"));
    return facts;
}

} // namespace desktopshell

namespace {

// The program's main window, when one is shown.
QWidget* shownMainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// The documents of one request that the desktop's opener found it could not
// open, by cause, as its launchers end one after the other.
struct LaterFailures {
    // Each document of the request gets its place in it as it is launched.
    int launched = 0;
    QList<QPair<DesktopShell::Opening, QMap<int, QString>>> byCause;

    // Adds the document at `place` to those that failed for `why`; gives
    // those in the request's order, and those told before it.
    std::pair<QStringList, QStringList> add(DesktopShell::Opening why, int place, const QString& document)
    {
        auto cause = std::find_if(byCause.begin(), byCause.end(), [why](const auto& c) { return c.first == why; });
        if (cause == byCause.end()) {
            byCause.append({why, {}});
            cause = byCause.end() - 1;
        }
        const QStringList before = cause->second.values();
        cause->second.insert(place, document);
        return {cause->second.values(), before};
    }
};

// Runs xdg-open on one argument, on its own, without waiting for it to start
// or end; once it ends (or could not be run), what came of it goes to the
// opening failure report under `told` (for a text editor asked for, that none
// could be started) with the documents of the same request (`request`) that
// failed for the same cause before it, told over the window that asked (the
// active one now), or over the main window when that one is gone by then.
// Started, or NoOpener when there is no xdg-open on the search path.
DesktopShell::Opening launchXdgOpen(const QString& argument, const QString& told,
                                    const std::shared_ptr<LaterFailures>& request, bool forTextEditor = false)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return DesktopShell::Opening::NoOpener;
    auto* launcher = new QProcess;
    launcher->setProgram(QStringLiteral("xdg-open"));
    launcher->setArguments({argument});
    launcher->setStandardInputFile(QProcess::nullDevice());
    launcher->setStandardOutputFile(QProcess::nullDevice());
    launcher->setStandardErrorFile(QProcess::nullDevice());
    const QPointer<QWidget> asker = QApplication::activeWindow();
    const int place = request->launched++;
    const auto report = [launcher, told, request, place, forTextEditor, asker](DesktopShell::Opening opening) {
        launcher->deleteLater();
        if (opening == DesktopShell::Opening::Started)
            return;
        if (forTextEditor && opening != DesktopShell::Opening::NotFound)
            opening = DesktopShell::Opening::NoTextEditor;
        const auto [documents, before] = request->add(opening, place, told);
        const ScopedBoxOwner over(asker && asker->isVisible() ? asker.data() : shownMainWindow());
        reportOpeningFailure(documents, before, opening);
    };
    QObject::connect(launcher, &QProcess::finished, launcher, [report](int exitCode, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit ? desktopshell::openingOfExit(exitCode)
                                              : DesktopShell::Opening::Failed);
    });
    // Not started at all: no finished signal follows.
    QObject::connect(launcher, &QProcess::errorOccurred, launcher, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(DesktopShell::Opening::Failed);
    });
    launcher->start();
    return DesktopShell::Opening::Started;
}

// What xdg-open is given for a local path: a name whose bytes are not UTF-8
// goes as a file URL, whose escapes carry the bytes (QProcess would pass such
// a path as other text).
QString xdgOpenArgument(const QString& path)
{
    return nativepath::hasEscapedBytes(path) ? nativepath::fileUrl(path) : path;
}

} // namespace

namespace {

DesktopShell::Opening openOneDocument(const QString& pathOrAddress, const std::shared_ptr<LaterFailures>& request)
{
    using Opening = DesktopShell::Opening;
    if (pathOrAddress.isEmpty())
        return Opening::NotFound;
    if (isWebAddress(pathOrAddress)) {
        // The address as checked, in its encoded form: it starts with the
        // scheme, so it can never be taken for an option.
        const QString address = QUrl(pathOrAddress, QUrl::StrictMode).toString(QUrl::FullyEncoded);
        return launchXdgOpen(address, pathOrAddress, request);
    }
    const QString path = desktopshell::localPathOf(pathOrAddress);
    if (!desktopshell::pathExists(path))
        return Opening::NotFound;
    return launchXdgOpen(xdgOpenArgument(path), path, request);
}

// `entry`: the desktop's default text editor, asked for once per request.
DesktopShell::Opening openOneInTextEditor(const QString& path, const QString& entry,
                                          const std::shared_ptr<LaterFailures>& request)
{
    using Opening = DesktopShell::Opening;
    const QString absolute = desktopshell::absolutePathOf(path);
    // An editor given a name that is gone would open a new, empty file.
    if (!desktopshell::pathExists(absolute))
        return Opening::NotFound;
    const QList<QStringList> commands = desktopshell::textEditorCommands(entry, absolute);
    for (const QStringList& command : commands)
        if (desktopshell::startDetachedBytes(command))
            return Opening::Started;
    // A desktop that names no text editor may still open the file otherwise.
    if (entry.isEmpty() && commands.isEmpty()
        && launchXdgOpen(xdgOpenArgument(absolute), absolute, request, true) == Opening::Started)
        return Opening::Started;
    return Opening::Failed;
}

} // namespace

DesktopShell::Opening SystemDesktopShell::openDocument(const QString& pathOrAddress)
{
    return openOneDocument(pathOrAddress, std::make_shared<LaterFailures>());
}

QList<DesktopShell::Opening> SystemDesktopShell::openEachDocument(const QStringList& pathsOrAddresses)
{
    const auto request = std::make_shared<LaterFailures>();
    QList<Opening> openings;
    for (const QString& document : pathsOrAddresses)
        openings << openOneDocument(document, request);
    return openings;
}

DesktopShell::Opening SystemDesktopShell::openInTextEditor(const QString& path)
{
    return openEachInTextEditor({path}).value(0, Opening::Failed);
}

QList<DesktopShell::Opening> SystemDesktopShell::openEachInTextEditor(const QStringList& paths)
{
    QList<Opening> openings;
    if (paths.isEmpty())
        return openings;
    // The desktop's answer is the same for every file; a desktop that does
    // not answer is waited for once.
    const QString entry = desktopshell::defaultTextEditorEntry();
    const auto request = std::make_shared<LaterFailures>();
    for (const QString& path : paths)
        openings << openOneInTextEditor(path, entry, request);
    return openings;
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
