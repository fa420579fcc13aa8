// Settings files with the rules of the Win32 private-profile functions, which the
// stored files of this program and its Windows predecessor rely on:
// - section and key names are compared without regard to case; the first match wins;
// - blanks (spaces, tabs) around names and values are dropped, and one pair of double
//   quotes around a whole value is removed;
// - an empty value counts as missing;
// - a read returns at most kMaxValueLength characters unless the caller lifts the cap;
// - a write creates the file, the section and the key when missing, replaces the
//   key's line in place and keeps every other byte of the file; it is atomic, or,
//   when the folder refuses a temporary file, made in place (wholefile::write).
// Files are read as UTF-8 when they are valid UTF-8, otherwise as Windows-1252.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace ini {

// Characters a read returns at most (a 255-character buffer with its final NUL).
inline constexpr qsizetype kMaxValueLength = 254;
// Pass as maxLength to read a value whole (keys holding a path).
inline constexpr qsizetype kNoLimit = -1;

// The text of one settings file, parsed into lines that keep their line ends, so an
// edit changes one line and nothing else.
class IniText {
public:
    IniText() = default;
    explicit IniText(const QString& text);

    // The value of the first matching key of the first matching section, blanks
    // dropped, one pair of quotes removed, cut to maxLength; empty when missing.
    QString value(QStringView section, QStringView key, qsizetype maxLength = kMaxValueLength) const;

    // Sets a key, adding the section and the key when missing. The value is stored so
    // that value() gives it back whole: CR and LF become blanks, and a value that
    // starts or ends with a blank or a double quote is put inside one extra pair of
    // quotes. Line breaks in the names also become blanks.
    void setValue(const QString& section, const QString& key, const QString& value);

    // Names of the sections, in file order (duplicates kept).
    QStringList sections() const;
    // Names of the keys of the first matching section, in file order.
    QStringList keys(QStringView section) const;

    QString toString() const;
    bool isEmpty() const { return lines_.isEmpty(); }

private:
    struct Line {
        QString text;
        QString end; // "\r\n", "\n", "\r" or "" on the last line
    };
    qsizetype findSection(QStringView section) const;       // index of header, or -1
    qsizetype sectionEnd(qsizetype header) const;           // index past the section's lines
    qsizetype findKey(qsizetype header, QStringView key) const;
    QString lineEnd() const;

    QList<Line> lines_;
};

// The value stored for a value() to give it back whole (see IniText::setValue).
QString encodeValue(const QString& value);

// Reads one key of a file; empty when the file, the section or the key is missing or
// the value is empty.
QString readValue(const QString& file, QStringView section, QStringView key,
                  qsizetype maxLength = kMaxValueLength);

// Writes one key of a file (see IniText::setValue); false when the file could not be
// written, in which case the file is unchanged and *error, when given, holds the
// system's reason.
bool writeValue(const QString& file, const QString& section, const QString& key,
                const QString& value, QString* error = nullptr);

struct Assignment {
    QString section;
    QString key;
    QString value;
};

// Writes several keys in order with one atomic write of the file (the same result as
// writeValue for each in turn, at the cost of one); the reason of a failure in
// *error, when given.
bool writeValues(const QString& file, const QList<Assignment>& assignments, QString* error = nullptr);

// Loads the text of a settings file (UTF-8 when valid, else Windows-1252); empty when
// the file is missing or unreadable.
IniText loadFile(const QString& file);

} // namespace ini
