// Big5 as the web reads it: Big5 proper with the Hong Kong characters
// (HKSCS), decoded two bytes at a time through the Encoding Standard's index
// (big5_index.h).
#pragma once

#include <QByteArrayView>
#include <QString>

// The text of Big5 bytes. ASCII bytes stand for themselves; a lead byte
// (0x81 to 0xFE) and a trail byte (0x40 to 0x7E, 0xA1 to 0xFE) stand for a
// character, or for two (a letter and its combining mark) at four places.
// A pair that stands for nothing gives U+FFFD: the trail byte is read again
// when it is ASCII, else it goes with the lead byte; 0x80, 0xFF and a lead
// byte at the end give U+FFFD too.
QString decodeBig5(QByteArrayView bytes);
