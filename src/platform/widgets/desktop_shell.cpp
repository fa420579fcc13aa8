#include "platform/widgets/desktop_shell.h"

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

namespace desktopshell {
namespace {

QString localPathOf(const QString& pathOrAddress)
{
    if (pathOrAddress.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return QUrl(pathOrAddress).toLocalFile();
    return QFileInfo(pathOrAddress).absoluteFilePath();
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

} // namespace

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
            command << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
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
    if (!QFileInfo::exists(path))
        return false;
    // The launcher runs on its own; it exits with 3 when no application or
    // method takes the file, which is then told through notOpened.
    auto* launcher = new QProcess;
    launcher->setProgram(QStringLiteral("xdg-open"));
    launcher->setArguments({QFileInfo(path).absoluteFilePath()});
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
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString entry = desktopshell::defaultTextEditorEntry();
    if (!entry.isEmpty()) {
        QFile f(entry);
        if (f.open(QIODevice::ReadOnly)) {
            const QStringList command = desktopshell::execCommand(
                desktopshell::desktopEntryExec(QString::fromUtf8(f.readAll())), absolute);
            if (!command.isEmpty()
                && QProcess::startDetached(command.first(), command.mid(1)))
                return true;
        }
    }
    return QProcess::startDetached(QStringLiteral("xdg-open"), {absolute});
}

void SystemDesktopShell::showProperties(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    if (bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(service).value()) {
        QDBusInterface manager(service, QStringLiteral("/org/freedesktop/FileManager1"), service, bus);
        manager.setTimeout(3000);
        const QDBusMessage reply = manager.call(
            QStringLiteral("ShowItemProperties"),
            QStringList{QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)}, QString());
        if (reply.type() == QDBusMessage::ReplyMessage)
            return;
    }

    // No file manager answered: a small read-only dialog of our own, not modal.
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QFileInfo(absolute).fileName());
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
