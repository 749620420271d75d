#pragma once
// Each library's log: silent unless Qt's logging rules turn it on (README,
// "Logging").
#include <QLoggingCategory>

// Defines tovik::function(), the category of that name, whose messages stay
// off until QT_LOGGING_RULES turns them on.
#define TOVIK_LOG_CATEGORY(function, name)                                \
    namespace tovik {                                                     \
    inline const QLoggingCategory& function()                             \
    {                                                                     \
        static const QLoggingCategory category(name, QtCriticalMsg);      \
        return category;                                                  \
    }                                                                     \
    }
