// How a web page's bytes become text: the charset the page reads in, found
// as browsers find it before they parse a page (a byte-order mark, else the
// first usable charset its head declares in a META), and the decoding of the
// page's bytes in that charset.
#pragma once

#include "readers/encoding_labels.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

// How the page's bytes become text.
struct PageCharset {
    enum Kind { Windows1252, Utf8, SingleByte, Big5, Other } kind = Windows1252;
    QByteArray name;                  // for Other: the converter's name
    const char16_t* upper = nullptr; // for SingleByte: what bytes 0x80-0xFF stand for
};

// A charset label a page declared that no decoder here reads: the label as
// it may be shown (at most 64 characters, printable ASCII, others as "?") and
// the encoding it names (null when it names none).
struct LabelPassedOver {
    QByteArray shown;
    const WebEncoding* encoding = nullptr;
};
// The labels passed over in one page, each once, in the order declared.
using LabelsPassedOver = std::vector<LabelPassedOver>;

// A byte-order mark or a declared charset decides how the page reads; a page
// in UTF-16 is read as the same text in UTF-8 (held in `transcoded`, which
// `bytes` then views). `bytes` loses its byte-order mark. No value when the
// page says nothing of its charset. The labels declared before the one that
// decides, or declared when none decides, that no decoder here reads are
// added to `passedOver`.
std::optional<PageCharset> startingCharset(QByteArrayView& bytes, QByteArray& transcoded, LabelsPassedOver& passedOver);

// The charset a page declares in its head, searched as browsers search the
// bytes before they parse them: comments are skipped, the attributes of
// every tag are read as attributes (so a "<meta" inside a quoted value is
// not one), and only a META with a charset attribute, or one with
// http-equiv="content-type" and a content holding "charset=", declares. A
// declaration of a label no encoding here has gives way to the next one, and
// its label goes to `passedOver`.
// Nothing when the head declares no usable charset.
std::optional<PageCharset> declaredCharset(QByteArrayView b, LabelsPassedOver& passedOver);

// Whether the bytes are UTF-8 holding at least one non-ASCII character:
// well-formed sequences only (no overlong forms, surrogates or values past
// U+10FFFF). A sequence cut by the end of the bytes is allowed, as the header
// of a page may have been read only in part.
bool isNonAsciiUtf8(QByteArrayView bytes);

// Text of some of the page's bytes in its charset.
QString decodePage(QByteArrayView bytes, const PageCharset& charset);

// The page's bytes as text: its lines (ending at CR, CR LF or LF), joined
// with nothing between them but the lone LFs that ended some of them.
QString decodeJoinedLines(QByteArrayView bytes, const PageCharset& charset);
