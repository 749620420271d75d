/*
 * Shows an error's text in a box with a single Ok button, falls back to the log when showing it
 * throws, and puts the exception being handled into words.
 */
#include "platform/Exceptions.h"

#include "platform/DialogService.h"
#include "platform/Log.h"

#include <QApplication>

namespace tovik {

void ReportError(const QString& message)
{
    DialogRequest r;
    r.kind = DialogKind::ErrorReport;
    r.caption = QApplication::applicationName();
    r.text = message;
    r.icon = DialogIcon::Error;
    r.buttons = {DialogButton::Ok};
    r.defaultButton = DialogButton::Ok;
    try {
        DialogService::show(r);
    } catch (...) {
        // A report that cannot be shown must not take the program down.
        qCWarning(lcPlatform) << "error report not shown:" << message << "-" << CurrentExceptionText();
    }
}

void ReportException(const std::exception& error)
{
    ReportError(QString::fromUtf8(error.what()));
}

QString CurrentExceptionText()
{
    // Rethrowing is how the handlers below learn the exception's type. Call this only while an
    // exception is being handled: with none, a bare throw ends the program through std::terminate.
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an exception of an unknown type");
    }
}

} // namespace tovik
