// Windows-1252 ("ANSI") text: one character per byte, through an exact table.
// The five unassigned bytes (81, 8D, 8F, 90, 9D) map to the C1 controls of the
// same value, so every byte round-trips.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

namespace windows1252 {

// The character that byte b stands for.
QChar toChar(unsigned char b);

// One character per byte.
QString decode(QByteArrayView bytes);

// The byte of a character; false when Windows-1252 has no byte for it.
bool fromChar(QChar c, unsigned char* byte);

// Each character to its byte; characters without one become '?' and clear *exact.
QByteArray encode(QStringView text, bool* exact = nullptr);

// Text of a file Vardolin or its Windows predecessor may have written:
// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is dropped),
// otherwise Windows-1252.
QString decodeUtf8OrWindows1252(QByteArrayView bytes);

} // namespace windows1252
