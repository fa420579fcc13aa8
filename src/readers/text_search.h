// Searches of many needles through a large text in one forward pass.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// First position of each tag, or -1. Every tag starts with "<", ends with
// ">" and holds no other ">", so an occurrence is a "<" whose first ">"
// after it closes exactly the tag: one pass over the text's "<".
std::vector<qsizetype> firstTagPositions(QStringView text, const std::vector<QString>& tags);

// First position of each needle, or -1, when every needle ends with `tail`
// (such as "='" or "-count"): one pass over the occurrences of the tail.
std::vector<qsizetype> firstPositionsEndingWith(QStringView text, const std::vector<QString>& needles, QStringView tail);
