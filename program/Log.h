#pragma once
// The log of the start-up and shut-down: silent unless turned on, e.g.
// QT_LOGGING_RULES="tovik.program=true" (README, "Logging").
#include <QLoggingCategory>

namespace tovik {

inline const QLoggingCategory& lcProgram()
{
    static const QLoggingCategory category("tovik.program", QtCriticalMsg);
    return category;
}

} // namespace tovik
