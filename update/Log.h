#pragma once
// The log of the update component: silent unless turned on, e.g.
// QT_LOGGING_RULES="tovik.update=true" (README, "Logging").
#include <QLoggingCategory>

namespace tovik {

inline const QLoggingCategory& lcUpdate()
{
    static const QLoggingCategory category("tovik.update", QtCriticalMsg);
    return category;
}

} // namespace tovik
