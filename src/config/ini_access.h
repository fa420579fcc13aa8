// Reading and writing the keys of a settings file, kept as the table of keys says
// (config/table_cles.h), and the value forms of the stored settings (switches,
// numbers, colours, texts).
#pragma once

#include "config/table_cles.h"
#include "platform/ini_file.h"

#include <QList>
#include <QString>
#include <QStringView>

// The value of a key, or an empty text when the file, the section or the key is
// missing or the value is empty (an empty value counts as missing). At most 254
// characters come back, except for a list or a path (reglages::Valeur), which come
// back whole; a path gives back the bytes it was stored with.
QString LireINI(const reglages::CleFixe& cle, const QString& fichier);
// The same for a key named by a text (a computed name, or one of the sections HTML
// and XML), kept as the table says of that name.
QString LireINI(const QString& section, const QString& cle, const QString& fichier);

// Writes a key, creating the file, the section and the key when missing; false when the
// file could not be written (the file is then left as it was), with the system's reason
// in *raison when given.
bool EcrireINI(const reglages::CleFixe& cle, const QString& texte, const QString& fichier,
               QString* raison = nullptr);
bool EcrireINI(const QString& section, const QString& cle, const QString& texte,
               const QString& fichier, QString* raison = nullptr);

// The assignment that stores a text in a key, for writeIniKeys (which keeps it as
// the table says).
ini::Assignment assignation(const reglages::CleFixe& cle, const QString& texte);

// Writes several keys of one file in order, with a single atomic write (a shut-down
// that stores every column width need not rewrite the file once a key); each kept as
// the table says of its name. The reason of a failure in *raison, when given.
bool writeIniKeys(const QList<ini::Assignment>& cles, const QString& fichier, QString* raison = nullptr);

namespace iniform {

using reglages::CleFixe;

// Off-switch (default off): true only when the value is exactly "1".
bool readOffSwitch(const CleFixe& key, const QString& file);
// On-switch (default on): false only when the value is exactly "0".
bool readOnSwitch(const CleFixe& key, const QString& file);
// All-switch (default on): missing gives true; a present value other than "1" false.
bool readAllSwitch(const CleFixe& key, const QString& file);

// Number: the leading decimal number of the value (0 when it starts with none), rounded
// half to even; the default when the key is missing or the number does not fit.
qint32 readNumber(const CleFixe& key, const QString& file, qint32 defaultValue);
qint16 readNumber16(const CleFixe& key, const QString& file, qint16 defaultValue);

// Colour: a signed 32-bit number, decimal or hexadecimal after "&H"; the default when
// the key is missing or its value is no number.
qint32 readColour(const CleFixe& key, const QString& file, qint32 defaultValue);

// Text: the value, or the default when missing or empty.
QString readText(const CleFixe& key, const QString& file, const QString& defaultValue = QString());

} // namespace iniform
