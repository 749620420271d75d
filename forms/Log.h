#pragma once
// The log of the windows: silent unless turned on, e.g.
// QT_LOGGING_RULES="tovik.forms=true" (README, "Logging").
#include <QLoggingCategory>

namespace tovik {

inline const QLoggingCategory& lcForms()
{
    static const QLoggingCategory category("tovik.forms", QtCriticalMsg);
    return category;
}

} // namespace tovik
