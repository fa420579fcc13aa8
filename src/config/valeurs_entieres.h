// Integer helpers of the program's stored values.
#pragma once

#include <QtGlobal>

// The low 16 bits of a value as a signed 16-bit number (0xFFFF gives -1).
inline qint16 MotBas(qint32 valeur)
{
    return qint16(quint16(quint32(valeur) & 0xFFFFu));
}
// The larger of two values (the second when they are equal).
inline qint32 MaxLong(qint32 a, qint32 b)
{
    return a > b ? a : b;
}
