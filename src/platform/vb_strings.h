// String and number helpers with the semantics of the BASIC runtime the stored
// settings and the program's rules were written for. Qt's own trimmed()/toUpper()
// differ: trimmed() drops every white space, toUpper() may change the length.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace vb {

// Trim, LTrim, RTrim: remove U+0020 only (tabs and other blanks stay).
QString trim(QStringView s);
QString ltrim(QStringView s);
QString rtrim(QStringView s);
// Trim without a copy: the part of s between its leading and trailing U+0020.
QStringView trimmedView(QStringView s);

// UCase, LCase: character by character, so the result has the argument's length and
// positions in an upper-cased copy match the original ("ß" stays "ß").
QString ucase(QStringView s);
QString lcase(QStringView s);

// Left, Right: the first or last n characters (all when n is larger; none when n <= 0).
QString left(QStringView s, qsizetype n);
QString right(QStringView s, qsizetype n);
// Mid: from 1-based position start, length characters (all the rest when length < 0).
QString mid(QStringView s, qsizetype start, qsizetype length = -1);
// InStr: 1-based position of find in s at or after 1-based start; 0 when absent.
// An empty find gives start (when start <= Len(s) + 1). Case-sensitive unless asked.
qsizetype instr(QStringView s, QStringView find, qsizetype start = 1,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);
// InStrRev: 1-based position of the last find in s; 0 when absent.
qsizetype instrRev(QStringView s, QStringView find, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Val: the number at the start of s. Spaces, tabs and line feeds anywhere are ignored;
// a sign, digits, one decimal point ("." whatever the locale) and an exponent (E or D)
// are taken up to the first other character; "&H" and "&O" start hexadecimal and
// octal integers (four digits or fewer read as a 16-bit signed value, more as 32-bit).
// Text that does not start with a number gives 0.
double val(QStringView s);

// The number a whole text stands for, as CDbl/CLng accept it: blanks around it, a
// sign, digits with an optional decimal point and exponent, or "&H"/"&O" integers.
// No value when the text is no number (IsNumeric false).
std::optional<double> numericValue(QStringView s);
inline bool isNumeric(QStringView s) { return numericValue(s).has_value(); }

// CInt, CLng: round half to even; no value when the result does not fit.
std::optional<qint16> cint(double d);
std::optional<qint32> clng(double d);

} // namespace vb
