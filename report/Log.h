#pragma once
// The log of the report engine: silent unless turned on, e.g.
// QT_LOGGING_RULES="tovik.report=true" (README, "Logging").
#include <QLoggingCategory>

namespace tovik {

inline const QLoggingCategory& lcReport()
{
    static const QLoggingCategory category("tovik.report", QtCriticalMsg);
    return category;
}

} // namespace tovik
