/*
 * Counts by resuming the search behind each hit, so "aa" is found twice in "aaaa".
 */
#include "platform/CountSubStrings.h"

namespace tovik {

int CountOccurences(const QString& sub, const QString& text)
{
    // An empty sub would match without moving on, and the loop would never end.
    if (sub.isEmpty() || text.size() < sub.size())
        return 0;
    int count = 0;
    for (qsizetype at = text.indexOf(sub); at >= 0; at = text.indexOf(sub, at + sub.size()))
        ++count;
    return count;
}

} // namespace tovik
