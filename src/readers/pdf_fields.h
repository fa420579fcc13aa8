// The document information dictionary of a PDF file (PDF Reference 10.2.1):
// its eight text entries read from the dictionary's tokens, and the string
// and date decoding they need.
//
// Text is handled as bytes, one character per byte of the Windows-1252 code
// page, until the last step turns it into a QString; a string that begins
// with the UTF-16BE byte-order mark (FE FF) is decoded as UTF-16BE.
#pragma once

#include "readers/pdf_tokens.h"
#include "readers/valeurs_pdf.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The values of the objects that indirect references name, looked up
// together: one per reference asked for, in the same order; nothing for an
// object that is missing or free, or of another generation.
using ValeursIndirectes =
    std::function<std::vector<std::optional<pdfsyntax::Value>>(const std::vector<pdfsyntax::ObjectRef>& refs)>;

// Told the key (such as "Title") of an entry whose string was longer than
// the tokenizer's cap and is kept cut there.
using ChampCoupe = std::function<void(const QByteArray& key)>;

// Fills AuteurPDF and the seven other entries of ValeursPDF from the
// dictionary that `text` holds (the object's text as cut from the file, up
// to "endobj"). The first entry of each key counts; a string gives its text
// (a date entry in the date form), an indirect reference the string of the
// object it names, through `indirect`. An entry that is missing, or whose
// value is no string (an object that cannot be found included), leaves its
// slot untouched. Without `indirect`, references leave their slots untouched.
void ExtraireChampsPDF(QByteArrayView text, GroupePDF& pdf);
void ExtraireChampsPDF(QByteArrayView text, GroupePDF& pdf, const ValeursIndirectes& indirect);
// The same from the dictionary at the tokenizer's position: a string cut at
// the tokenizer's cap gives its first part, and its key is told `cut`; the
// entries after it are read all the same.
void ExtraireChampsPDF(pdfsyntax::Tokenizer& dictionary, GroupePDF& pdf, const ValeursIndirectes& indirect,
                       const ChampCoupe& cut);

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
// "YYYY/MM/DD HH:MM:SS". Every part after the year may be missing: the month
// and day then read 01, the hour, minutes and seconds 00; the last part given
// may be of one digit ("D:1910112" is 1910/11/02). The time-zone part is
// dropped. A value that is not a date (no 4-digit year, the year 0000, other
// text after the parts) is returned without its "D:".
QString formatPdfDate(const QString& value);

} // namespace pdffields
