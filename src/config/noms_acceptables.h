// The check of names the user gives to files.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

// The name check of names the user gives to files (report and export prefixes,
// configuration and condition-set names, new file names, batch-mode output names):
// the first forbidden character, tested in the order \ / : * ? " < > |, then the
// first control character (U+0000 to U+001F and U+007F; NUL among them), then, for
// extension lists, the blank. No value when the name passes.
std::optional<QChar> caractereInterdit(QStringView nom, bool listeExtensions = false);
inline bool nomAcceptable(QStringView nom, bool listeExtensions = false)
{
    return !caractereInterdit(nom, listeExtensions).has_value();
}
