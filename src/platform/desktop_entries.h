// The desktop's own files that say which program opens a file, parsed from their
// text (they come from the user's and the system's folders, so any text is
// possible): a desktop entry (.desktop) and its Exec line, and the MIME
// association lists (mimeapps.list, mimeinfo.cache). The command built from an
// Exec line is an argument list that is run as it is, never a shell line.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace desktopentries {

// The words of an Exec value: blanks and tabs separate, double quotes group, a
// backslash takes the next character as it is.
QStringList execWords(const QString& execValue);

// The command of a desktop entry's Exec value for one file: the program and its
// arguments, field codes replaced (%f %F by the path, %u %U by its file URL, %% by %,
// the others dropped); the path is appended when no field code takes it. Empty when
// the value holds no program.
QStringList execCommand(const QString& execValue, const QString& path);

// The keys of a desktop entry that say how to start it, from its
// [Desktop Entry] group (the first Exec there; the keys of other groups, such
// as actions, are not the entry's own).
struct DesktopEntry {
    QString exec;
    QString tryExec;
    bool terminal = false; // the program needs a terminal to show anything
    bool hidden = false;   // the entry is deleted
};
DesktopEntry parseDesktopEntry(const QString& desktopEntryText);

// The values of one key (";"-separated, blanks trimmed, empty ones dropped) in
// the groups of a list file's text, by group header as "[Added Associations]".
QHash<QString, QStringList> listValues(const QString& listText, const QString& key);

// The applications for a MIME type the desktop lists beside its default, in
// order: those the user's association lists add, then those installed (the
// caches), each once, without any that an association list removes. The lists
// and the caches are texts, most important first. Desktop file names, as
// "org.gnome.TextEditor.desktop".
QStringList applicationsFor(const QString& mimeType, const QStringList& associationLists,
                            const QStringList& caches);

} // namespace desktopentries
