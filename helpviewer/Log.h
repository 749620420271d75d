#pragma once
// The log of the help viewer: silent unless turned on, e.g.
// QT_LOGGING_RULES="tovik.help=true" (README, "Logging").
#include <QLoggingCategory>

namespace tovik {

inline const QLoggingCategory& lcHelp()
{
    static const QLoggingCategory category("tovik.help", QtCriticalMsg);
    return category;
}

} // namespace tovik
