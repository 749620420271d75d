#pragma once
#include <QString>

namespace tovik {

// How many times sub occurs in text: case-sensitive, occurrences do not
// overlap, an empty sub or text counts 0.
int CountOccurences(const QString& sub, const QString& text);

} // namespace tovik
