#pragma once

namespace tovik {

// Whether the system's visual styles are active. True unless TOVIK_NO_STYLES=1
// (a test hook, as TOVIK_TIME_SCALE: hooks/Hooks.h); tests may override it.
bool VisualStylesActive();
void SetVisualStylesActiveForTesting(bool active);

// A fixed wait of ms milliseconds, scaled by TOVIK_TIME_SCALE (default 1).
int ScaledMs(int ms);

} // namespace tovik
