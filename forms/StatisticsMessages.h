#pragma once
// The statistics window's message table (StrList.Items in
// TdlgStatistics.tsv), by what each entry says, in the stored order.
// tovik-langcheck checks the table against these names.

namespace tovik {

enum TStatisticsMsg : int {
    stsEasy,             // "Easy": a slice of the pie
    stsMedium,           // "Medium"
    stsExpert,           // "Expert" (the Hard level)
    stsExtreme,          // "Extreme" (the Evil level)
    stsSolvedByUser,     // "Solved by the user": the player's count
    stsSolvedByComputer, // "Solved by the computer": the computer's count
    stsTotalSolved,      // "Total puzzles solved:": the chart's title
    stsResponseTime,     // "Response time:"
    stsCount             // the number of entries
};

// The slice name of each level, Easy to Evil.
inline constexpr TStatisticsMsg kStatisticsLevelNames[4] = {stsEasy, stsMedium, stsExpert, stsExtreme};

} // namespace tovik
