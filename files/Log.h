#pragma once
// The log of the data folder and its files: silent unless turned on, e.g.
// QT_LOGGING_RULES="tovik.files=true" (README, "Logging").
#include <QLoggingCategory>

namespace tovik {

inline const QLoggingCategory& lcFiles()
{
    static const QLoggingCategory category("tovik.files", QtCriticalMsg);
    return category;
}

} // namespace tovik
