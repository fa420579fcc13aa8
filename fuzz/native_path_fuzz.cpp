// Fuzzes the path text of a name's bytes (names are outside bytes: any byte but
// "/" and NUL may stand in them): the bytes come back exactly, a name is shown
// without any escaped byte, and a path stored in a settings file reads back as
// the same bytes. Any text read from such a file is taken as a stored path.
#include "platform/native_path.h"

#include <QStringDecoder>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = nativepath::fromBytes(bytes);
    if (nativepath::toBytes(path) != bytes)
        __builtin_trap();
    // Escaped exactly when the bytes are not valid UTF-8 (a byte-order mark included).
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (nativepath::hasEscapedBytes(path) != utf8.hasError())
        __builtin_trap();
    if (!utf8.hasError() && decoded != path)
        __builtin_trap();
    if (nativepath::hasEscapedBytes(nativepath::shown(path)) || nativepath::shown(path).size() != path.size())
        __builtin_trap();
    const QString stored = nativepath::storedText(path);
    if (nativepath::hasEscapedBytes(stored) || nativepath::toBytes(nativepath::fromStoredText(stored)) != bytes)
        __builtin_trap();
    (void)nativepath::fromStoredText(QString::fromUtf8(bytes));
    return 0;
}
