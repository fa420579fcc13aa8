// What the groups of the per-file record write in the XML export: the
// elements around the readers' tagged texts and the PDF block. Each kind's
// descriptor (config/genres_fichiers.h) names the block of its group, so the
// export writes what the record holds without a table of its own. Every
// text taken from a file is escaped, or kept only when it is well-formed.
#pragma once

#include "readers/valeurs_pdf.h"

#include <QString>
#include <QStringList>

// An element with its text (already escaped); when the text is empty, the
// empty form with the empty-elements option, otherwise nothing.
QString elementOptionnel(const QString& tag, const QString& escapedValue, bool OptXMLVides);

// The reader fragment as it goes into the document: unchanged when it is
// well-formed content, otherwise escaped as text.
QString fragmentSur(const QString& fragment);

// The OpenOffice `datetime` block around the reader's date fragment.
QStringList blocDateHeureOpenOffice(const QString& XmlOpenOfficeDates, bool OptXMLVides);

// The PDF block from what the PDF reader left.
QStringList blocPDF(const GroupePDF& pdf, bool OptXMLVides);

// `<iptc>`, `<html>` and `<xmp>` lines around the readers' fragments (empty
// text: write nothing). A fragment that is not well-formed is written escaped.
QString blocIPTC(const QString& XmlIPTC);
QString blocHTML(const QString& XmlHTML, bool OptXMLVides);
QString blocXMP(const QString& PaquetXMP);
