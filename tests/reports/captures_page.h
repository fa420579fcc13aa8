// Reading report pages in the tests of the reports and their dialogs.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <optional>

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

// The content of the file named by exactly these bytes; no value when there
// is none.
inline std::optional<QByteArray> contenuOctets(const QByteArray& chemin)
{
    if (chemin.isEmpty())
        return std::nullopt;
    std::FILE* f = std::fopen(chemin.constData(), "rb");
    if (!f)
        return std::nullopt;
    QByteArray contenu;
    char tampon[256];
    for (std::size_t n; (n = std::fread(tampon, 1, sizeof tampon, f)) > 0;)
        contenu.append(tampon, qsizetype(n));
    std::fclose(f);
    return contenu;
}

// Writes a file named by exactly these bytes.
inline bool ecrireOctets(const QByteArray& chemin, const QByteArray& contenu)
{
    std::FILE* f = std::fopen(chemin.constData(), "wb");
    if (!f)
        return false;
    const bool complet = std::fwrite(contenu.constData(), 1, contenu.size(), f) == std::size_t(contenu.size());
    return std::fclose(f) == 0 && complet;
}

} // namespace testsupport
