/*
 * Parses and checks the batch mode's command line. `rebuildCommandLine` turns the program's
 * arguments into one text, quoting arguments that hold blanks. `optionValue` then finds each
 * option's value in that text by a plain search. `checkOptions` reads the options in the order -d,
 * -x, -o, -t, -h and returns at the first failed check with its message; otherwise it returns the
 * filled `BatchOptions`. Output paths are compared through `identityOf`, so two spellings of one
 * file match even before the file exists.
 */
#include "batch/ligne_commande.h"

#include "config/noms_acceptables.h"
#include "platform/native_path.h"
#include "platform/program_folder.h"

#include <QDir>

namespace batch {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool isOptionLetter(QChar c)
{
    // These are the letters whose "-" form `rebuildCommandLine` treats as an option when the
    // option and its value are glued together.
    return c == u'd' || c == u'x' || c == u'o' || c == u't' || c == u'h';
}

// Blanks only, as the command line is trimmed (not tabs or line breaks).
QString trimBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Only spaces are skipped, so a tab or line break stays part of the value.
    while (start < end && text.at(start) == u' ')
        ++start;
    while (end > start && text.at(end - 1) == u' ')
        --end;
    return text.mid(start, end - start);
}

// Directory and file name of an output path split at its last "/"; the root
// folder stands for an empty directory part.
struct SplitPath {
    QString directory;
    QString name;
};

std::optional<SplitPath> splitAtLastSlash(const QString& path)
{
    // For "/out.xml" the slash is at index 0, so the directory becomes "/" and the name "out.xml";
    // "out.xml" has no slash and gives nullopt.
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    SplitPath split{path.left(slash), path.mid(slash + 1)};
    if (split.directory.isEmpty())
        split.directory = QStringLiteral("/");
    return split;
}

// A key under which two spellings of the same file compare equal: the
// canonical path when the file exists, else the canonical directory and the name.
QString identityOf(const QString& path)
{
    // An existing file is reduced to its canonical path, so links and "." or ".." parts compare
    // equal.
    if (nativepath::exists(path))
        return nativepath::canonical(path);
    const QString absolute = nativepath::absoluteClean(path);
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    // For "/a.xml" the slash is at index 0, so the parent is "/"; if the parent cannot be made
    // canonical, the absolute parent is kept as it is.
    const QString parent = slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
    const QString dir = nativepath::canonical(parent);
    return joinPath(dir.isEmpty() ? parent : dir, absolute.mid(slash + 1));
}

bool samePath(const QString& a, const QString& b)
{
    // An empty path never matches, so an absent -t or -h, or an empty log path, never conflicts
    // with anything.
    return !a.isEmpty() && !b.isEmpty() && identityOf(a) == identityOf(b);
}

CheckResult failure(const QString& message)
{
    CheckResult r;
    r.message = message;
    return r;
}

} // namespace

QString rebuildCommandLine(const QStringList& arguments)
{
    QStringList parts;
    // While a value is expected, the next argument is quoted whole even if it starts with "-" and
    // an option letter, so it stays a value.
    bool valueExpected = false; // the previous argument was an option without its value
    for (const QString& argument : arguments) {
        const bool isOption = !valueExpected && argument.size() >= 2 && argument.at(0) == u'-' &&
                              isOptionLetter(argument.at(1));
        if (argument.isEmpty()) {
            parts << QStringLiteral("\"\"");
        } else if (!argument.contains(u' ')) {
            parts << argument;
        } else if (isOption) {
            // For example, "-d/My Docs" becomes -d"/My Docs", so `optionValue` finds the quote
            // right after the option.
            parts << argument.left(2) + u'"' + argument.mid(2) + u'"';
        } else {
            parts << u'"' + argument + u'"';
        }
        // Only a bare two-character option such as "-d" makes the next argument its value; ["-d",
        // "-o x"] rebuilds as -d "-o x".
        valueExpected = isOption && argument.size() == 2;
    }
    return parts.join(u' ');
}

std::optional<QString> optionValue(const QString& commandLine, const QString& option)
{
    // With the leading blank, an option at the very start of the line also matches " -d".
    const QString line = u' ' + commandLine;
    const qsizetype at = line.indexOf(option, 0, Qt::CaseSensitive);
    if (at < 0)
        return std::nullopt;
    // For the line -d "/My Docs" -x /o.xml and the option " -x", `rest` is "/o.xml", and that is
    // the value.
    const QString rest = trimBlanks(line.mid(at + option.size()));
    if (rest.startsWith(u'"')) {
        const qsizetype close = rest.indexOf(u'"', 1);
        // An unclosed quote gives an empty value; for -d this is reported as an unknown directory.
        return close < 0 ? QString() : rest.mid(1, close - 1);
    }
    const qsizetype blank = rest.indexOf(u' ');
    return blank < 0 ? rest : rest.left(blank);
}

std::optional<QChar> forbiddenNameCharacter(const QString& name)
{
    return caractereInterdit(name);
}

CheckResult checkOptions(const QString& commandLine, const QString& logPath)
{
    BatchOptions o;

    // -d: present, and a folder that exists.
    const std::optional<QString> folder = optionValue(commandLine, QStringLiteral(" -d"));
    if (!folder)
        return failure(QStringLiteral("Missing directory to analyze [option -d]"));
    if (folder->isEmpty() || !nativepath::isDirectory(*folder))
        return failure(QStringLiteral("Unknown directory to analyze:") + kCrLf + *folder);
    o.folder = *folder;

    // -x: present, with a folder part that exists and a valid file name.
    const std::optional<QString> xml = optionValue(commandLine, QStringLiteral(" -x"));
    if (!xml)
        return failure(QStringLiteral("XML output filename missing [option -x]"));
    const std::optional<SplitPath> xmlSplit = splitAtLastSlash(*xml);
    if (!xmlSplit)
        return failure(QStringLiteral("Invalid XML output filename") + kCrLf + *xml);
    if (!nativepath::isDirectory(xmlSplit->directory))
        return failure(QStringLiteral("Unknown directory to store XML output file") + kCrLf + xmlSplit->directory);
    if (xmlSplit->name.isEmpty() || forbiddenNameCharacter(xmlSplit->name))
        return failure(QStringLiteral("Invalid XML output filename: ") + kCrLf + xmlSplit->name);
    o.xmlPath = joinPath(xmlSplit->directory, xmlSplit->name);
    // The XML file may not overwrite the batch log or a folder that already exists.
    if (samePath(o.xmlPath, logPath) || nativepath::isDirectory(o.xmlPath))
        return failure(QStringLiteral("Invalid XML output filename") + kCrLf + *xml);

    // -o: the families, upper-cased.
    const std::optional<QString> families = optionValue(commandLine, QStringLiteral(" -o"));
    o.families = families ? families->toUpper() : QStringLiteral("MOPIX");
    o.familles.OptXMLOffice = o.families.contains(u'M');
    o.familles.OptXMLOO = o.families.contains(u'O');
    o.familles.OptXMLPDF = o.families.contains(u'P');
    o.familles.OptXMLIPTC = o.families.contains(u'I');
    o.familles.OptXMLXMP = o.families.contains(u'X');

    // -t: when given, a file that exists; the XML file may not replace it.
    const QString xsl = optionValue(commandLine, QStringLiteral(" -t")).value_or(QString());
    if (!xsl.isEmpty()) {
        if (!nativepath::isRegularFile(xsl))
            return failure(QStringLiteral("Unknown XSL transformation:") + kCrLf + xsl);
        // This comparison needs `o.xmlPath`, which is why -t is checked only after -x.
        if (samePath(o.xmlPath, xsl))
            return failure(QStringLiteral("Invalid XML output filename") + kCrLf + *xml);
    }
    o.xslPath = xsl;

    // -h: when given, as -x; it may not replace the stylesheet, the XML file or the log.
    const QString output = optionValue(commandLine, QStringLiteral(" -h")).value_or(QString());
    if (!output.isEmpty()) {
        const std::optional<SplitPath> outSplit = splitAtLastSlash(output);
        if (!outSplit)
            return failure(QStringLiteral("Invalid transformed output filename") + kCrLf + output);
        if (!nativepath::isDirectory(outSplit->directory))
            return failure(QStringLiteral("Unknown directory to store transformed output file") + kCrLf +
                           outSplit->directory);
        if (outSplit->name.isEmpty() || forbiddenNameCharacter(outSplit->name))
            return failure(QStringLiteral("Invalid transformed output filename: ") + kCrLf + outSplit->name);
        o.outputPath = joinPath(outSplit->directory, outSplit->name);
        if (samePath(o.outputPath, xsl) || samePath(o.outputPath, o.xmlPath) ||
            samePath(o.outputPath, logPath) || nativepath::isDirectory(o.outputPath))
            return failure(QStringLiteral("Invalid transformed output filename") + kCrLf + output);
    }
    // When only one of -t and -h is given, it is still checked, but no transformation is made.
    o.transform = !o.xslPath.isEmpty() && !o.outputPath.isEmpty();

    // A result whose `options` is set means success, and its `message` stays empty.
    CheckResult ok;
    ok.options = o;
    return ok;
}

} // namespace batch
