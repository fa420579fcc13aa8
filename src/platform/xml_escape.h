// Escaping of texts written into XML documents.
#pragma once

#include <QString>
#include <QStringView>

// Cleans and escapes a text for XML content or attribute values:
// 1. the control characters U+0000-U+0003, U+000C, U+0015, U+001B, U+001C
//    become a blank, and so does every other character XML 1.0 does not allow
//    (the C0 controls except tab, line feed and carriage return, U+FFFE,
//    U+FFFF and unpaired surrogates), so the document stays well-formed;
// 2. the en dash U+2013 (Windows-1252 byte 150) becomes "-";
// 3. "&", then the double quote, the apostrophe, "<" and ">" become entities.
QString EchapperXML(QStringView text);

// The same, appended to `out`.
void appendEscapedXml(QString& out, QStringView text);
