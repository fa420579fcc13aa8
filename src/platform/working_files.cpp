/*
 * Recognises the program's working-file names by their tail: a leading dot, one of the two marks,
 * then kUniqueLetters ASCII letters or digits. A path is judged only by the part after its last
 * slash.
 */
#include "platform/working_files.h"

#include <algorithm>

namespace workingfiles {

namespace {

bool endsWithMark(QByteArrayView name, QByteArrayView mark)
{
    // The leading "." and at least one byte of the target's name.
    if (name.size() < 2 + mark.size() + kUniqueLetters || !name.startsWith('.'))
        return false;
    const QByteArrayView letters = name.last(kUniqueLetters);
    if (!std::all_of(letters.begin(), letters.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        }))
        return false;
    return name.chopped(kUniqueLetters).endsWith(mark);
}

} // namespace

bool isWorkingFileName(QByteArrayView name)
{
    return endsWithMark(name, kTemporaryMark) || endsWithMark(name, kExchangeMark);
}

bool isWorkingFilePath(QByteArrayView path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // With no slash, lastIndexOf gives -1, so the whole path is taken as the name.
    return isWorkingFileName(path.sliced(slash + 1));
}

} // namespace workingfiles
