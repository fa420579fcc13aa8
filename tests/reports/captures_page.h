// Reading report pages in the tests of the reports and their dialogs.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace testsupport {

// The first capture group of every match of a regular expression, in order.
inline QStringList captures(const QString& text, const QString& pattern)
{
    QStringList found;
    const QRegularExpression re(pattern);
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

} // namespace testsupport
