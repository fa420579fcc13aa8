// Reading and writing one key of a settings file, and the value forms of the stored
// settings (switches, numbers, colours, texts).
#pragma once

#include "platform/ini_file.h"

#include <QList>
#include <QString>
#include <QStringView>

// The value of a key, or an empty text when the file, the section or the key is
// missing or the value is empty (an empty value counts as missing). At most 254
// characters come back, except for the keys that hold a path or an extension list
// (isWholeValueKey), which come back whole.
QString LireINI(const QString& section, const QString& cle, const QString& fichier);

// Writes a key, creating the file, the section and the key when missing; false when the
// file could not be written (callers may ignore it: the file is left as it was).
bool EcrireINI(const QString& section, const QString& cle, const QString& texte,
               const QString& fichier);

// Writes several keys of one file in order, with a single atomic write (a shut-down
// that stores every column width need not rewrite the file once a key).
bool writeIniKeys(const QList<ini::Assignment>& cles, const QString& fichier);

// Keys holding a folder or file path or an extension list, read whole whatever
// their length.
bool isWholeValueKey(QStringView cle);

namespace iniform {

// Off-switch (default off): true only when the value is exactly "1".
bool readOffSwitch(const QString& section, const QString& key, const QString& file);
// On-switch (default on): false only when the value is exactly "0".
bool readOnSwitch(const QString& section, const QString& key, const QString& file);
// All-switch (default on): missing gives true; a present value other than "1" false.
bool readAllSwitch(const QString& section, const QString& key, const QString& file);

// Number: the leading decimal number of the value (0 when it starts with none), rounded
// half to even; the default when the key is missing or the number does not fit.
qint32 readNumber(const QString& section, const QString& key, const QString& file,
                  qint32 defaultValue);
qint16 readNumber16(const QString& section, const QString& key, const QString& file,
                    qint16 defaultValue);

// Colour: a signed 32-bit number, decimal or hexadecimal after "&H"; the default when
// the key is missing or its value is no number.
qint32 readColour(const QString& section, const QString& key, const QString& file,
                  qint32 defaultValue);

// Text: the value, or the default when missing or empty.
QString readText(const QString& section, const QString& key, const QString& file,
                 const QString& defaultValue = QString());

// "1" or "0".
bool writeSwitch(const QString& section, const QString& key, bool on, const QString& file);
// Decimal text.
bool writeNumber(const QString& section, const QString& key, qint64 value, const QString& file);

} // namespace iniform
