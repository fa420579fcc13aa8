// What the desktop does with a file: open it with its application, open it in the
// text editor, show its properties. The program installs the desktop implementation
// (platform/widgets/desktop_shell.h); tests install a RecordingShell.
// No implementation ever builds a shell command line.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class DesktopShell {
public:
    virtual ~DesktopShell() = default;
    // Opens a local file or folder with its application, or an http/https address in
    // the browser; false when nothing could be started. The desktop's launcher may
    // find out only later that no application takes the file: it then calls
    // `notOpened` with the path.
    virtual bool openDocument(const QString& pathOrAddress) = 0;
    std::function<void(const QString& path)> notOpened;
    // Opens a file in the desktop's text editor; false when nothing could be started.
    virtual bool openInTextEditor(const QString& path) = 0;
    // Shows the properties of a file, without waiting for them to close.
    virtual void showProperties(const QString& path) = 0;
};

// The program-wide instance; before one is installed, a shell that does nothing
// and answers false.
DesktopShell& desktopShell();
// Installs an instance (not owned; nullptr puts the inert one back); returns the
// previous one.
DesktopShell* setDesktopShell(DesktopShell* instance);

class ScopedDesktopShell {
public:
    explicit ScopedDesktopShell(DesktopShell& instance) : previous_(setDesktopShell(&instance)) {}
    ~ScopedDesktopShell() { setDesktopShell(previous_); }
    ScopedDesktopShell(const ScopedDesktopShell&) = delete;
    ScopedDesktopShell& operator=(const ScopedDesktopShell&) = delete;

private:
    DesktopShell* previous_;
};

// Records every request and answers `result`.
class RecordingShell : public DesktopShell {
public:
    QStringList opened;
    QStringList edited;
    QStringList properties;
    bool result = true;

    bool openDocument(const QString& pathOrAddress) override
    {
        opened << pathOrAddress;
        return result;
    }
    bool openInTextEditor(const QString& path) override
    {
        edited << path;
        return result;
    }
    void showProperties(const QString& path) override { properties << path; }
};

// Whether a text is a web address the shell may open: http or https with a host.
bool isWebAddress(const QString& text);
