/*
 * Holds the program-wide desktop shell and the opening failure report. Until another shell is
 * installed, an inert shell answers Failed to every opening and shows nothing. The default
 * several-document methods call the single-document ones once per entry, in order. Failures reach
 * only an installed report, and never for Started or an empty list.
 */
#include "platform/shell.h"

#include <QUrl>

#include <utility>

namespace {

class InertShell : public DesktopShell {
public:
    Opening openDocument(const QString&) override { return Opening::Failed; }
    Opening openInTextEditor(const QString&) override { return Opening::Failed; }
    void showProperties(const QString&) override {}
};

InertShell inert;
constinit InstalledInstance<DesktopShell> installed{inert};
OpeningFailureReport failureReport;

} // namespace

DesktopShell& desktopShell()
{
    return installed.get();
}

DesktopShell* setDesktopShell(DesktopShell* instance)
{
    return installed.install(instance);
}

OpeningFailureReport setOpeningFailureReport(OpeningFailureReport report)
{
    // Moving the old report out first returns exactly what was installed, an empty one included.
    OpeningFailureReport previous = std::move(failureReport);
    failureReport = std::move(report);
    return previous;
}

void reportOpeningFailure(const QStringList& documents, const QStringList& toldBefore, DesktopShell::Opening why)
{
    if (failureReport && why != DesktopShell::Opening::Started && !documents.isEmpty())
        failureReport(documents, toldBefore, why);
}

QList<DesktopShell::Opening> DesktopShell::openEachDocument(const QStringList& pathsOrAddresses)
{
    QList<Opening> openings;
    for (const QString& document : pathsOrAddresses)
        openings << openDocument(document);
    return openings;
}

QList<DesktopShell::Opening> DesktopShell::openEachInTextEditor(const QStringList& paths)
{
    QList<Opening> openings;
    for (const QString& path : paths)
        openings << openInTextEditor(path);
    return openings;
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
