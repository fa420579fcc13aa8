// Files a document property save keeps beside their document rather than
// lose them: another program's version of the document, or what an
// interrupted save left. Each is given a free name in the document's folder
// that says what it is ("NAME (not saved, written to meanwhile).EXT",
// "NAME (kept from an interrupted save).EXT", numbered ", 2" to ", 100" when
// that name is taken, the document's name cut on a character's first byte
// where the whole would be too long). No file is ever replaced by it: a name
// taken is passed over, on a file system that cannot refuse to replace in a
// rename too.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace keptbeside {

// What the names of the files kept beside a document say of them.
constexpr QByteArrayView kWrittenMeanwhile = "not saved, written to meanwhile";
constexpr QByteArrayView kInterruptedSave = "kept from an interrupted save";

// Gives the file named `from` a free name beside the file `target` that says
// what it is: "NAME (not saved, written to meanwhile).EXT" for the mark
// kWrittenMeanwhile, numbered when that name is taken. The name given, or
// nothing when none could be.
std::optional<QByteArray> keep(const QByteArray& from, const QByteArray& target,
                                QByteArrayView what = kWrittenMeanwhile);

} // namespace keptbeside
