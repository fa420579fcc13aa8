// Decoding helpers of the metadata readers. "The character of code n" below
// is the character byte n stands for in Windows-1252; the readers turn every
// byte they take into that character.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// UTF-8 bytes to text. One-, two- and three-byte sequences are decoded; every
// other byte (a lone continuation byte, a lead byte without its continuation
// bytes, C0, C1, F0-FF) gives `replacement` once and the walk moves one byte
// on, so a four-byte sequence gives it four times. A three-byte sequence that
// encodes a surrogate is kept only as half of a pair with the sequence after
// it; an unpaired one counts as invalid bytes.
QString DecoderUTF8(QByteArrayView bytes, QStringView replacement);

// Replaces "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" in this order, each in
// one left-to-right pass (so "&amp;lt;" becomes "<"). Numeric references stay.
QString DecoderEntitesXML(QStringView text);
// The same on a text the caller gives up (no copy when nothing is replaced).
QString DecoderEntitesXML(QString&& text);

// Decodes character references once, left to right, as a browser does: the
// named references of HTML (exact case, ";" required; "&nbsp;" gives a plain
// blank), decimal "&#233;" and hexadecimal "&#xE9;" ones (";" optional; 128
// to 159 taken as Windows-1252 bytes, 0, surrogates and values past U+10FFFF
// as U+FFFD). A reference to a control character gives a blank. Anything
// else, unknown names included, stays as written; "&amp;lt;" gives "&lt;".
QString DecoderEntitesHTML(QStringView text);

// Macintosh Roman accented letters in IPTC texts (taken as Windows-1252
// characters) to their meaning, plus six entity texts; returns the text
// unchanged when `OptAccentsMac` is off. Each character is converted once.
QString ConvertirAccentsMac(QStringView text, bool OptAccentsMac);

// Repairs text in which the two UTF-8 bytes of a character from U+0080 to
// U+00FF were taken as two Windows-1252 characters ("Ã©" becomes "é").
// Returns the text unchanged when the repair cannot apply.
QString CorrigerUTF8(QStringView text);
