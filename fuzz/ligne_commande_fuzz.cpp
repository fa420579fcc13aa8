// Fuzzes the batch mode's command-line parsing: the option search and its
// quoting rules over any text, and the rebuilding of a line from arguments.
#include "batch/ligne_commande.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* option : {" -d", " -x", " -o", " -t", " -h"})
        (void)batch::optionValue(text, QString::fromLatin1(option));
    (void)batch::forbiddenNameCharacter(text);

    // A value without double quotes and without blanks at its ends is found
    // again, whole, after the line is rebuilt from the arguments.
    QString value = text;
    value.remove(u'"');
    while (value.startsWith(u' '))
        value.remove(0, 1);
    while (value.endsWith(u' '))
        value.chop(1);
    if (!value.isEmpty()) {
        const QString line = batch::rebuildCommandLine({QStringLiteral("-d"), value});
        if (batch::optionValue(line, QStringLiteral(" -d")) != value)
            std::abort();
    }
    return 0;
}
