// The desktop implementation of DesktopShell:
// - local documents open through xdg-open, whose "no method available" exit is
//   told through notOpened; web addresses (http and https only) through
//   QDesktopServices;
// - the text editor is the desktop's default application for text/plain, started
//   with an argument list, else xdg-open;
// - properties go to the file manager over D-Bus (org.freedesktop.FileManager1
//   ShowItemProperties); when none answers, a small read-only dialog of our own.
#pragma once

#include "platform/shell.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class SystemDesktopShell : public DesktopShell {
public:
    bool openDocument(const QString& pathOrAddress) override;
    bool openInTextEditor(const QString& path) override;
    void showProperties(const QString& path) override;
};

namespace desktopshell {

// The exit status of xdg-open when no application or method takes a file.
inline constexpr int kNoApplicationExit = 3;

// The command of a desktop entry's Exec value for one file: the program and its
// arguments, field codes replaced (%f %F by the path, %u %U by its file URL, %% by %,
// the others dropped); the path is appended when no field code takes it. Empty when
// the value holds no program.
QStringList execCommand(const QString& execValue, const QString& path);

// Starts a program on its own (not waited for), each argument passed as the
// bytes of its path text, so that a name that is not UTF-8 reaches it exactly;
// false when the program could not be run.
bool startDetachedBytes(const QStringList& command);

// The Exec value of the [Desktop Entry] group of a desktop entry file's text.
QString desktopEntryExec(const QString& desktopEntryText);

// Name/value lines that the properties dialog shows for a file.
QList<QPair<QString, QString>> fileFacts(const QString& path);

} // namespace desktopshell
