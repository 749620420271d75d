// tovik-help FILE: shows one compiled help file in a window of its own.
#include "HelpWindow.h"

#include "platform/TestHooks.h"

#include <QApplication>
#include <QJsonArray>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

const QString kCaption = QStringLiteral("TovikSudoku");

// The one message of the viewer, its button in the help file's language;
// the dialog log of the tests takes it in place of a box nobody could answer.
void ReportError(const QString& text, const QString& ok)
{
    // The text goes to standard error in either case, so a start from a console shows it beside
    // the box or the log entry.
    std::fprintf(stderr, "tovik-help: %s\n", text.toLocal8Bit().constData());
    if (tovik::testhooks::DialogLogActive()) {
        tovik::testhooks::Append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("MessageBox")},
                                             {QStringLiteral("caption"), kCaption},
                                             {QStringLiteral("text"), text},
                                             {QStringLiteral("icon"), QStringLiteral("Error")},
                                             {QStringLiteral("buttons"), QJsonArray{QStringLiteral("Ok")}},
                                             {QStringLiteral("buttonTitles"), QJsonArray{ok}}});
        return;
    }
    QMessageBox box(QMessageBox::Critical, kCaption, text);
    // A button with its own title, as a standard one would take its caption from Qt and not from
    // the help file's language.
    box.addButton(ok, QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

using tovik::help::LanguageOfFileName;
using tovik::help::TextsFor;

int main(int argc, char* argv[])
{
    // The application object comes before any message box or window, and takes the options Qt
    // itself knows out of the arguments counted below.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovik-help"));
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() != 1) {
        // With no file there is no language to go by, and id 0 gives the English texts. The exit
        // code is 2 for a wrong call and 1 for a file that cannot be shown.
        ReportError(QStringLiteral("Usage: tovik-help FILE\nShows the help file FILE."), TextsFor(0).ok);
        return 2;
    }
    QString error;
    std::unique_ptr<tovik::help::HelpWindow> window = tovik::help::HelpWindow::Open(args.constFirst(), &error);
    if (!window) {
        // No window exists to ask for a language, so the file name decides:
        // "TovikSudoku-Deutsch.chm" gives 0x407, an unknown name 0 and so English.
        ReportError(error, TextsFor(LanguageOfFileName(args.constFirst())).ok);
        return 1;
    }
    window->show();
    tovik::testhooks::Append(QJsonObject{{QStringLiteral("event"), QStringLiteral("help shown")},
                                         {QStringLiteral("file"), window->file().fileName()},
                                         {QStringLiteral("topic"), window->currentTopic()}});
    // Zero is a valid delay and closes the window once the event loop runs; a negative value sets
    // no timer. The window is the timer's context, so nothing fires after it is gone.
    if (const int ms = tovik::testhooks::QuitAfterMs(); ms >= 0)
        QTimer::singleShot(ms, window.get(), &QWidget::close);
    return QApplication::exec();
}
