// Reading report pages in the tests of the reports and their dialogs.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>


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

// The bytes of the local path a file URL names, its escapes decoded byte by
// byte as a browser resolves them against the disk; empty when the text is not
// a strictly valid file URL.
inline QByteArray cheminDuLien(const QString& lien)
{
    const QUrl url(lien, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("file") || !url.host().isEmpty())
        return {};
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

} // namespace testsupport
