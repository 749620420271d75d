#pragma once
// The log of the platform stand-ins: silent unless turned on, e.g.
// QT_LOGGING_RULES="tovik.platform=true" (README, "Logging").
#include <QLoggingCategory>

namespace tovik {

inline const QLoggingCategory& lcPlatform()
{
    static const QLoggingCategory category("tovik.platform", QtCriticalMsg);
    return category;
}

} // namespace tovik
