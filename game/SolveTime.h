#pragma once
// The text of a solving time as stored in ASets.Atime and shown after a
// solve: "hh"h" nn"m" ss"s" zzz"ms"", always 17 characters; hours wrap
// after a day.
#include <cstdint>
#include <cstdio>
#include <string>

namespace tovik {

inline std::string SolveTimeText(std::uint32_t elapsedMs)
{
    const std::uint32_t ms = elapsedMs % 86400000u;
    char text[32];
    std::snprintf(text, sizeof text, "%02uh %02um %02us %03ums", ms / 3600000u, ms / 60000u % 60u,
                  ms / 1000u % 60u, ms % 1000u);
    return text;
}

} // namespace tovik
