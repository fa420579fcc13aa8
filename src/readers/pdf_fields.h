// The document information dictionary of a PDF file (PDF Reference 10.2.1):
// its eight text entries cut out of the raw dictionary text, and the string
// and date decoding they need.
//
// Text is handled as bytes, one character per byte of the Windows-1252 code
// page, until the last step turns it into a QString; a string that begins
// with the UTF-16BE byte-order mark (FE FF) is decoded as UTF-16BE.
#pragma once

#include "readers/valeurs_pdf.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Fills AuteurPDF and the seven other entries of ValeursPDF that the
// dictionary text holds; an entry that is missing leaves its slot untouched.
// `text` is the object's text as cut from the file, up to "endobj".
void ExtraireChampsPDF(QByteArrayView text, GroupePDF& pdf);

// A hexadecimal string's digits (without the angle brackets) to its bytes:
// pairs of digits from the first; a last single digit is ignored. White
// space between digits is skipped (PDF Reference 3.2.3); decoding stops at
// the first character that is not a hexadecimal digit.
QByteArray HexVersTexte(QByteArrayView hex);

// Turns the placeholders for escaped parentheses back into "(" (code 1) and
// ")" (code 2). Changes `text` in place and returns it.
QByteArray RestaurerParentheses(QByteArray& text);

// Decodes the escapes of a literal string's contents. Text that begins with
// FE FF is UTF-16BE (surrogate pairs included); other text keeps one
// Windows-1252 character per byte, with "\n" dropped, "\\" made one
// backslash, "\ddd" octal codes (taken modulo 256) made characters and
// "\(" "\)" made parentheses.
QString DecoderChainePDF(QByteArrayView text);

namespace pdffields {

// Bytes in UTF-16BE, without byte-order mark, to text: surrogate pairs
// joined, a lone surrogate replaced by U+FFFD, NUL, CR and LF dropped (the
// values are one-line texts) and a last odd byte ignored.
QString decodeUtf16BigEndian(QByteArrayView bytes);

// A PDF date string's value ("D:YYYYMMDDHHmmSS...", the "D:" optional) as
// "YYYY/MM/DD HH:MM:SS"; the time-zone part is dropped and pieces the value
// is too short for stay empty. A value that does not begin with a 4-digit
// year (or is shorter than 5 characters) is returned unchanged.
QString formatPdfDate(const QString& value);

} // namespace pdffields
