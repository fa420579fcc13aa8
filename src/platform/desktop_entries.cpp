/*
 * Parses the desktop's own text formats without touching files. execWords splits an Exec value,
 * and execCommand turns those words into an argument list for one path. parseDesktopEntry reads
 * the start keys from the [Desktop Entry] group. listValues collects one key's values per group
 * header, and applicationsFor combines association lists and caches into one ordered list of
 * desktop file names with duplicates and removed entries left out.
 */
#include "platform/desktop_entries.h"

#include "platform/native_path.h"

#include <QSet>

namespace desktopentries {

QStringList execWords(const QString& exec)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // Inside quotes a backslash takes the next character as it is, a quote closes, and a blank
        // is kept.
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        // An opening quote starts a word even if nothing follows, so "" gives an empty word.
        if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            // Runs of blanks give no empty words, because inWord must be set before anything is
            // pushed.
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
            word += exec.at(++i);
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QStringList execCommand(const QString& execValue, const QString& path)
{
    const QStringList words = execWords(execValue);
    QStringList command;
    bool taken = false;
    for (const QString& w : words) {
        // Field codes are replaced only when they make up a whole word.
        if (w == QLatin1String("%f") || w == QLatin1String("%F")) {
            command << path;
            taken = true;
            continue;
        }
        if (w == QLatin1String("%u") || w == QLatin1String("%U")) {
            command << nativepath::fileUrl(path);
            taken = true;
            continue;
        }
        QString out;
        for (qsizetype i = 0; i < w.size(); ++i) {
            // Inside a word, %% becomes % and any other %x is dropped. For example, "--a=%%b"
            // becomes "--a=%b" and "x%iy" becomes "xy". A % at the very end is kept.
            if (w.at(i) == QLatin1Char('%') && i + 1 < w.size()) {
                if (w.at(i + 1) == QLatin1Char('%'))
                    out += QLatin1Char('%');
                ++i; // other field codes inside a word are dropped
                continue;
            }
            out += w.at(i);
        }
        // A word made only of dropped codes, such as "%i", adds nothing.
        if (!out.isEmpty())
            command << out;
    }
    if (command.isEmpty())
        return {};
    // When no %f/%F/%u/%U word appears, the path goes last.
    if (!taken)
        command << path;
    return command;
}

DesktopEntry parseDesktopEntry(const QString& desktopEntryText)
{
    DesktopEntry entry;
    bool inEntry = false;
    const QStringList lines = desktopEntryText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other header, such as an action group, switches reading off until [Desktop
            // Entry] comes again.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines without '=' or with nothing before it are skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        // Only the first Exec counts; for TryExec, Terminal and Hidden the last one wins, and only
        // the exact text "true" sets a flag.
        if (key == QLatin1String("Exec") && entry.exec.isEmpty())
            entry.exec = value;
        else if (key == QLatin1String("TryExec"))
            entry.tryExec = value;
        else if (key == QLatin1String("Terminal"))
            entry.terminal = value == QLatin1String("true");
        else if (key == QLatin1String("Hidden"))
            entry.hidden = value == QLatin1String("true");
    }
    return entry;
}

QHash<QString, QStringList> listValues(const QString& listText, const QString& key)
{
    QHash<QString, QStringList> values;
    QString group;
    const QStringList lines = listText.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // The header is kept with its brackets as the hash key, and lines before any header go
            // under the empty group.
            group = line;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.left(eq).trimmed() != key)
            continue;
        for (const QString& v : line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!v.trimmed().isEmpty())
                values[group] << v.trimmed();
    }
    return values;
}

QStringList applicationsFor(const QString& mimeType, const QStringList& associationLists,
                            const QStringList& caches)
{
    QStringList added;
    // left first holds the removed names, then every name already taken, so one set does both
    // filtering and removing duplicates.
    QSet<QString> left; // removed, or listed already
    QStringList installed;
    for (const QString& list : associationLists) {
        const QHash<QString, QStringList> values = listValues(list, mimeType);
        added << values.value(QStringLiteral("[Added Associations]"));
        for (const QString& name : values.value(QStringLiteral("[Removed Associations]")))
            left.insert(name);
    }
    for (const QString& cache : caches)
        installed << listValues(cache, mimeType).value(QStringLiteral("[MIME Cache]"));
    QStringList result;
    // Added names come before installed ones, each in the order of the lists given, and the first
    // occurrence wins.
    for (const QString& name : added + installed) {
        if (left.contains(name))
            continue;
        left.insert(name);
        result << name;
    }
    return result;
}

} // namespace desktopentries
