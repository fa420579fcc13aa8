// The program's own working files beside a file it writes: the temporary file
// of a replacement (".out.xml.vardolin-tmp-" and six letters or digits for
// out.xml) and the file a document property save exchanges with its document
// (".NAME.vardolin-swap-" and six). A killed run may leave one behind. They
// are never documents: the listings leave them out and a save refuses one.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace workingfiles {

inline constexpr QByteArrayView kTemporaryMark = ".vardolin-tmp-";
inline constexpr QByteArrayView kExchangeMark = ".vardolin-swap-";
// mkostemp fills six.
inline constexpr qsizetype kUniqueLetters = 6;

// Whether `name` (a bare file name, no folder) is one of the program's
// working files, whatever its target: "." + at least one byte + a mark + six
// letters or digits.
bool isWorkingFileName(QByteArrayView name);

// The same of the last name of a path's bytes.
bool isWorkingFilePath(QByteArrayView path);

} // namespace workingfiles
