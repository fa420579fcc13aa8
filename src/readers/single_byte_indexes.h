// The upper halves of the web's single-byte encodings that have no converter
// on this system, as the web defines them: data, not a converter.
#pragma once

#include <QByteArrayView>

// The 128 characters that bytes 0x80 to 0xFF stand for in the encoding of
// this name (a WebEncoding name, such as "ISO-8859-16"), U+FFFD where a byte
// stands for none; null for an encoding without a table here.
const char16_t* upperHalfOf(QByteArrayView encodingName);
