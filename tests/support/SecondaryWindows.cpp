/*
 * Puts the program into a known state for window tests and takes that state back by scope. A style
 * or a missing-documents folder lasts as long as its object, while a main window starts from a
 * settings file written just before. The helpers change process-wide state, such as the
 * application's style sheet and the rich-text folder, so two objects of the same kind must not
 * overlap: the first to go would undo the other's setting too.
 */
#include "SecondaryWindows.h"

#include "files/DataFolder.h"
#include "platform/RichTextResource.h"
#include "platform/StyleManager.h"
#include "platform/uSets.h"
#include "support/MainWindowWidgets.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTextDocument>

#include <optional>

namespace tovik::test {

void AddScreenshotLanguages(const QString& prefix)
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("shot");
    QTest::newRow("English") << 3 << prefix + QStringLiteral("_en.png");
    QTest::newRow("Portuguese") << 1 << prefix + QStringLiteral("_pt.png");
    QTest::newRow("Turkish") << 12 << prefix + QStringLiteral("_tr.png");
}

QString ScreenshotPath(const QString& file)
{
    const QString folder = QDir(BinDir()).filePath(QStringLiteral("../screenshots"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(file);
}

GameStyle::GameStyle()
    : applied_(TrySetStyle(QStringLiteral("Cyan Dusk")))
{
}

GameStyle::~GameStyle()
{
    qApp->setStyleSheet(QString());
}

void InEveryLanguageAndLook(TsiLangDispatcher& dispatcher, const std::function<void(int, bool)>& look)
{
    for (const bool styled : {false, true}) {
        // Lives for one round of the outer loop, so the styled round clears the style sheet before
        // the function returns. The dispatcher stays on language 12 afterwards.
        std::optional<GameStyle> style;
        if (styled)
            style.emplace();
        for (int language = 1; language <= 12; ++language) {
            dispatcher.SetActiveLanguage(language);
            look(language, styled);
        }
    }
}

QString PlainTextOf(const QString& html)
{
    QTextDocument doc;
    doc.setHtml(html);
    return doc.toPlainText();
}

MissingDocuments::MissingDocuments()
{
    SetRichTextFolderForTesting(empty_.path());
}

MissingDocuments::~MissingDocuments()
{
    SetRichTextFolderForTesting(std::nullopt);
}

std::unique_ptr<TdlgMainMenu> StartMainWindowInEnglish()
{
    if (!QDir().mkpath(WorkFolder()))
        return nullptr;
    // Written and closed before the window is made, so the start meets a complete file. WriteOnly
    // also empties an existing one, so no earlier settings survive. ActiveLang=3 is English.
    QFile f(SettingsFilePath());
    if (!f.open(QIODevice::WriteOnly))
        return nullptr;
    f.write("[General]\r\nLeft=5\r\nTop=5\r\nCB=1\r\nIndex=1\r\nHelp=\r\nTipDay=0\r\nTaskDialog=0\r\n"
            "Sugest=0\r\nNumeric=0\r\nSounds=1\r\nActiveLang=3\r\n");
    f.close();
    auto w = std::make_unique<TdlgMainMenu>();
    if (!ShowStarted(*w))
        return nullptr;
    return w;
}

void ChooseMenuEntry(TdlgMainMenu* w, QMenu* menu, QAction* entry)
{
    // popup() returns at once, where exec() would block, so the click can be sent from here. The
    // wait comes first because the click needs a menu that is on screen.
    menu->popup(w->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
}

} // namespace tovik::test
