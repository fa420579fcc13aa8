// Title and META tags of HTML pages, read from the page's header lines by
// plain, case-insensitive text searches (no HTML parsing). A META value is the
// double-quoted text after CONTENT=.
#pragma once

#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Fills the HTML group and XmlHTML, and puts the page title into `title`
// (empty when there is none). The page is read as Windows-1252 unless it
// declares UTF-8 (a UTF-8 byte-order mark, <meta charset="utf-8"> or a
// Content-Type META with charset=utf-8). Lines end at CR, CR LF or LF.
void LireMetaHTML(const QString& path, QString& title, MetadonneesFichier& m, const ReaderContext& ctx);
void LireMetaHTML(QByteArrayView bytes, QString& title, MetadonneesFichier& m, const ReaderContext& ctx);
// (A QByteArray would otherwise convert to both a path and a view.)
inline void LireMetaHTML(const QByteArray& bytes, QString& title, MetadonneesFichier& m, const ReaderContext& ctx)
{
    LireMetaHTML(QByteArrayView(bytes), title, m, ctx);
}

// The value of one META tag: the text between CONTENT=" and the next double
// quote (found in tagUpper, taken from tag in the page's own case), with tabs
// and line ends made blanks, pairs of blanks halved, blanks trimmed and HTML
// entities decoded; empty when either quote is missing or nothing is between.
QString ExtraireContenuMeta(QStringView tag, QStringView tagUpper);
