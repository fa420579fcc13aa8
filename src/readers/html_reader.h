// Title and META tags of HTML pages, read from the page's header lines by
// plain, case-insensitive text searches (no HTML parsing). A META value is the
// double-quoted text after CONTENT=.
#pragma once

#include "platform/byte_source.h"
#include "readers/metadonnees_fichier.h"
#include "readers/reader_context.h"

#include <QString>
#include <QStringView>

// Fills the HTML group from the source: XmlHTML, the page title into
// TitrePage (empty when there is none) and the META values. Only the page's
// header is read, in pieces up to the line that holds "</HEAD>" or "<BODY>"
// and at most ctx.plafondTexte bytes (a longer header is cut there, on a
// character boundary, and said to ctx.onTextCut). A byte-order mark (UTF-8
// or UTF-16) decides how the page reads; otherwise the first charset declared in a META of the head
// (<meta charset="..."> or <meta http-equiv="content-type" content="...;
// charset=...">, comments skipped, as browsers find it) whose label names an
// encoding the system's converter reads, each label meaning what it means to
// browsers (gb2312 is GBK, euc-kr is windows-949, iso-8859-1 is
// Windows-1252); otherwise the page reads as UTF-8 when its header is UTF-8
// holding non-ASCII bytes, else as Windows-1252. Lines end at CR, CR LF or LF.
// Character references in the title and the META values are decoded once.
void LireMetaHTML(ByteSource& source, MetadonneesFichier& m, const ReaderContext& ctx);

// The value of one META tag: the text between CONTENT=" and the next double
// quote (found in tagUpper, taken from tag in the page's own case), with tabs
// and line ends made blanks, pairs of blanks halved, blanks trimmed and HTML
// entities decoded; empty when either quote is missing or nothing is between.
QString ExtraireContenuMeta(QStringView tag, QStringView tagUpper);
