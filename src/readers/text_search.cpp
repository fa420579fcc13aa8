/*
 * Finds the first position of each of many needles in a text in one forward pass. Tags are matched
 * by walking every "<" up to its first ">". Needles that end in a shared tail are matched by
 * checking each occurrence of that tail backwards. Both searches stop once every needle is found,
 * and a needle never met keeps -1.
 */
#include "readers/text_search.h"

#include <algorithm>

std::vector<qsizetype> firstTagPositions(QStringView text, const std::vector<QString>& tags)
{
    std::vector<qsizetype> first(tags.size(), -1);
    qsizetype longest = 0;
    for (const QString& t : tags)
        longest = std::max(longest, t.size());
    qsizetype missing = qsizetype(tags.size());
    const qsizetype n = text.size();
    for (qsizetype p = text.indexOf(QLatin1Char('<')); p >= 0 && missing > 0; p = text.indexOf(QLatin1Char('<'), p + 1)) {
        // A ">" beyond the longest tag's reach cannot close any tag, so the scan from this "<"
        // stops there; e.g. with longest 12 and p 100, only positions 101 to 111 are checked.
        const qsizetype limit = std::min(n, p + longest);
        qsizetype q = p + 1;
        while (q < limit && text[q] != QLatin1Char('>'))
            ++q;
        if (q >= limit)
            continue;
        const QStringView candidate = text.sliced(p, q - p + 1);
        for (size_t i = 0; i < tags.size(); ++i) {
            // Duplicate tags each get the same first position, because every entry is compared.
            if (first[i] < 0 && tags[i] == candidate) {
                first[i] = p;
                --missing;
            }
        }
    }
    return first;
}

std::vector<qsizetype> firstPositionsEndingWith(QStringView text, const std::vector<QString>& needles, QStringView tail)
{
    std::vector<qsizetype> first(needles.size(), -1);
    qsizetype missing = qsizetype(needles.size());
    for (qsizetype q = text.indexOf(tail); q >= 0 && missing > 0; q = text.indexOf(tail, q + 1)) {
        const qsizetype end = q + tail.size();
        for (size_t i = 0; i < needles.size(); ++i) {
            const qsizetype len = needles[i].size();
            // The check end >= len keeps the slice inside the text; the match starts len
            // characters before the tail's end.
            if (first[i] < 0 && end >= len && text.sliced(end - len, len) == needles[i]) {
                first[i] = end - len;
                --missing;
            }
        }
    }
    return first;
}
