// A desktop shell for tests: it records every request and opens nothing.
#pragma once

#include "platform/shell.h"

#include <QStringList>

// Records every request and answers `result`: a document opens when it is
// true, else fails with `failure`.
class RecordingShell : public DesktopShell {
public:
    QStringList opened;
    QStringList edited;
    QStringList properties;
    bool result = true;
    Opening failure = Opening::Failed;

    Opening openDocument(const QString& pathOrAddress) override
    {
        opened << pathOrAddress;
        return result ? Opening::Started : failure;
    }
    Opening openInTextEditor(const QString& path) override
    {
        edited << path;
        return result ? Opening::Started : failure;
    }
    void showProperties(const QString& path) override { properties << path; }
};
