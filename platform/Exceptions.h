#pragma once
#include <QString>

#include <exception>
#include <stdexcept>

namespace tovik {

// The base of the errors our own code raises on purpose (database, settings
// file, conversion). Handlers that must let foreign objects pass catch this.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString Message() const { return QString::fromUtf8(what()); }
};

// A database could not be opened, read or written.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// A settings file could not be written.
class EIniFileError : public Exception {
public:
    using Exception::Exception;
};

// The application's standard error report: a box with the error's own text.
void ReportError(const QString& message);
void ReportException(const std::exception& error);

// Runs one step (a query, a refresh, a handler); an error is reported with
// the application's error box and the step ends there. Returns whether it
// ran to its end.
template <class F>
bool RunReported(F&& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        ReportException(e);
        return false;
    }
}

// Inside a handler: what the exception being handled says, for the log.
QString CurrentExceptionText();

} // namespace tovik
