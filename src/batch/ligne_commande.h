// The batch mode's command line: the one text it parses, rebuilt from the
// program's arguments, the options found in it and their checks.
#pragma once

#include "config/options_xml.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace batch {

// Joins the arguments (without the program name) with one blank. An argument
// that holds a blank is put between double quotes so it stays one value: an
// option glued to its value ("-d/My Docs") becomes -d"/My Docs", anything
// else "/My Docs" (also a value that only looks like an option, such as the
// folder "-o x" after -d). An empty argument becomes "".
QString rebuildCommandLine(const QStringList& arguments);

// The value of an option (" -d", " -x", " -o", " -t" or " -h") in the trimmed
// command line: nullopt when the option does not occur. The line is prefixed
// with one blank and the option is its first occurrence (case-sensitive). The
// text after it, trimmed of blanks, gives the value: when it starts with a
// double quote, what lies up to the next double quote (empty when there is
// none); otherwise what lies up to the first blank.
std::optional<QString> optionValue(const QString& commandLine, const QString& option);

// The first character of a file name that a name may not hold (backslash,
// slash, colon, asterisk, question mark, double quote, less-than, greater-than,
// vertical bar, tested in that order; the shared name check); nullopt when there is none.
std::optional<QChar> forbiddenNameCharacter(const QString& name);

// The options once they passed their checks.
struct BatchOptions {
    QString folder;         // -d, as given
    QString xmlPath;        // -x: directory, "/" and file name
    QString families;       // -o upper-cased, "MOPIX" when absent
    QString xslPath;        // -t, empty when absent
    QString outputPath;     // -h: directory, "/" and file name; empty when absent
    bool transform = false; // -t and -h are both given

    FamillesXML familles;   // from the letters of -o: M, O, P, I, X
};

struct CheckResult {
    std::optional<BatchOptions> options; // set when every check passed
    QString message;                     // the failure message otherwise (CR LF inside)
};

// Takes and checks the options in the order -d, -x, -o, -t, -h. `logPath` is
// the batch log, which the XML file may not replace; the XML file may not
// replace the stylesheet, and the transformed output may replace neither of
// the three.
CheckResult checkOptions(const QString& commandLine, const QString& logPath);

} // namespace batch
