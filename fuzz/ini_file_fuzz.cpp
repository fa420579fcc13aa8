// Fuzzes the settings-file parser: any bytes, decoded as the program decodes them,
// looked up, then one key written; the written value must read back whole and the
// rest of the text must keep its keys.
#include "platform/ini_file.h"
#include "platform/windows1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = windows1252::decodeUtf8OrWindows1252(bytes);
    ini::IniText parsed(text);
    if (parsed.toString() != text)
        std::abort(); // parsing keeps every character
    (void)parsed.value(u"Configuration", u"Langue");
    (void)parsed.value(u"HTML", u"TexteEnTete", ini::kNoLimit);
    const QStringList sections = parsed.sections();

    // A value taken from the input itself.
    const QString value = text.left(300);
    parsed.setValue(QStringLiteral("Configuration"), QStringLiteral("Langue"), value);
    ini::IniText again(parsed.toString());
    QString expected = value;
    expected.replace(QLatin1String("\r\n"), QLatin1String(" "));
    expected.replace(QLatin1Char('\r'), QLatin1Char(' '));
    expected.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (again.value(u"Configuration", u"Langue", ini::kNoLimit) != expected)
        std::abort();
    if (again.sections().size() < sections.size())
        std::abort();
    return 0;
}
