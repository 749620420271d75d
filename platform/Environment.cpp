/*
 * Answers whether visual styles are active and scales waiting times, both adjustable through test
 * hooks.
 */
#include "platform/Environment.h"

#include "hooks/Hooks.h"

#include <QString>

#include <cmath>
#include <optional>

namespace tovik {

namespace {
std::optional<bool>& stylesOverride()
{
    static std::optional<bool> o;
    return o;
}
} // namespace

bool VisualStylesActive()
{
    // An override, even false, wins over the hook.
    if (stylesOverride())
        return *stylesOverride();
    return hooks::Read(hooks::Hook::NoStyles) != QLatin1String("1");
}

void SetVisualStylesActiveForTesting(bool active) { stylesOverride() = active; }

int ScaledMs(int ms)
{
    // Read once, on the first call; missing, unparsable or negative values give 1. A scale of 0.5
    // turns 15 ms into 8.
    static const double scale = [] {
        bool ok = false;
        const double s = hooks::Read(hooks::Hook::TimeScale).toDouble(&ok);
        return ok && s >= 0 ? s : 1.0;
    }();
    return static_cast<int>(std::lround(ms * scale));
}

} // namespace tovik
