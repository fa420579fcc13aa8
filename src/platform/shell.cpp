#include "platform/shell.h"

#include <QUrl>

namespace {

class InertShell : public DesktopShell {
public:
    bool openDocument(const QString&) override { return false; }
    bool openInTextEditor(const QString&) override { return false; }
    void showProperties(const QString&) override {}
};

InertShell inert;
DesktopShell* current = &inert;

} // namespace

DesktopShell& desktopShell()
{
    return *current;
}

DesktopShell* setDesktopShell(DesktopShell* instance)
{
    DesktopShell* previous = current == &inert ? nullptr : current;
    current = instance ? instance : &inert;
    return previous;
}

bool isWebAddress(const QString& text)
{
    if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
           && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
