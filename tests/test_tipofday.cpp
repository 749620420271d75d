// The tip of the day: the dialog on its own (its texts from the main window's
// translation table, the random first tip, Next that wraps, the check box as
// the start option, the show at the window's first activation, a layout that
// cuts no tip off in any language), then on the main window (the Help
// command, the show at start, TipDay through the settings file across runs).
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/ActionList.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/StyleManager.h"
#include "platform/TipOfDay.h"
#include "platform/uSets.h"
#include "support/DbFixtures.h"
#include "support/GameProcess.h"
#include "support/MainWindowWidgets.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace tovik;
using namespace tovik::test;

namespace {

// Language numbers run from 1 to 12, so lists ordered by language are read at number - 1: English
// stands at index 2 of separators and names in the tests below.
constexpr int kEnglish = 3;
constexpr int kPortuguese = 1;

// A window holding the component under its name, translated by the main
// window's own table.
struct Host {
    // Declared before the two pointers because both objects are built on its address. Host never
    // deletes them: the form is passed to each as its parent.
    QWidget form;
    TTipOfDay* tips = nullptr;
    TsiLang* lang = nullptr;

    explicit Host(int language = kEnglish)
    {
        form.setObjectName(QStringLiteral("TdlgMainMenu"));
        tips = new TTipOfDay(&form);
        // The name has to be set before the translator is applied: the table's rows for this
        // component begin with "JvTipOfDay.", and under another name they would find nothing to
        // fill.
        tips->setObjectName(QStringLiteral("JvTipOfDay"));
        tips->Options = TTipOfDay::toShowOnStartUp | TTipOfDay::toShowWhenFormShown;
        // There is no dispatcher behind this translator, so the host changes language only when a
        // test calls lang->Apply itself.
        lang = new TsiLang(&form, QStringLiteral(":/translations/TdlgMainMenu.tsv"), nullptr);
        lang->Apply(language);
    }
};

// Runs show(), which shows the tip dialog, with the real window, which
// drive() works once it is up and active. Returns false when drive() left it
// open (it is closed then). Other dialogs get their default answer.
bool RunDriven(ScriptedDialogs& dialogs, const std::function<void()>& show,
               const std::function<void(TTipOfDayWindow*)>& drive)
{
    // Set from inside the handler and the timer callback. Both hold it by reference, which works
    // because show() does not return before the dialog has ended.
    bool leftOpen = false;
    dialogs.setHandler([&](const DialogRequest& r) {
        if (r.name != QLatin1String("JvTipOfDay")) {
            DialogResult d;
            d.button = r.defaultButton != DialogButton::None ? r.defaultButton : DialogButton::Ok;
            return d;
        }
        // r.run below blocks in the dialog's own event loop, so the work is queued first. The zero
        // timer fires once that loop runs, when the dialog is already the active modal widget.
        QTimer::singleShot(0, [&] {
            // Another kind of modal window, or none, gives null here. That counts as a failed run,
            // since drive() was never called.
            auto* w = qobject_cast<TTipOfDayWindow*>(QApplication::activeModalWidget());
            if (!w) {
                leftOpen = true;
                return;
            }
            // A failing QVERIFY or QCOMPARE inside drive() only returns from drive(). Without this
            // guard the dialog would then stay open and r.run would never come back. It also turns
            // such an early return into a false result, which the caller's QVERIFY reports.
            const auto close = qScopeGuard([&] {
                if (w->isVisible()) {
                    leftOpen = true;
                    w->reject();
                }
            });
            QVERIFY(QTest::qWaitForWindowActive(w));
            drive(w);
        });
        return r.run(r.parent);
    });
    show();
    // The handler refers to locals of this function and to drive, so it must not outlive the call.
    dialogs.setHandler(nullptr);
    return !leftOpen;
}

bool ExecuteDriven(ScriptedDialogs& dialogs, TTipOfDay& tips, const std::function<void(TTipOfDayWindow*)>& drive)
{
    return RunDriven(dialogs, [&] { tips.Execute(); }, drive);
}

int TipsShown()
{
    // Counts what the dialog service recorded, so a tip answered by a handler without a window
    // counts like one really shown. The comparison adds 1 or 0.
    int n = 0;
    for (const DialogRequest& r : DialogService::shown())
        n += r.name == QLatin1String("JvTipOfDay");
    return n;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    // A failed open marks the test as failed but returns from this helper only; the calling test
    // goes on to its next line.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Settings(int tipDay)
{
    // A complete settings file in which TipDay alone varies. ActiveLang=3 makes the main window
    // English, which the captions compared below rely on, and the start test expects BoxCode and
    // BoxEntry to be 1 with these values.
    return "[General]\r\nLeft=5\r\nTop=5\r\nCB=1\r\nIndex=1\r\nHelp=\r\nTipDay=" + QByteArray::number(tipDay)
           + "\r\nTaskDialog=0\r\nSugest=0\r\nNumeric=0\r\nSounds=1\r\nActiveLang=3\r\n";
}

// The lines of the game's dialog log that are tips, and where they stand.
QList<int> TipLines(const QList<QJsonObject>& lines)
{
    // The positions come out in log order, so first() is the earliest tip and can be compared with
    // the position of any other event in the same list.
    QList<int> at;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].value(QStringLiteral("name")).toString() == QLatin1String("JvTipOfDay"))
            at << i;
    return at;
}

// Puts the game's style sheet on for one test and takes it off in the destructor, which also runs
// when a check returns early. Declare it first in a test, so that the windows made after it are
// gone before the style is.
struct GameLook {
    GameLook() { TrySetStyle(QStringLiteral("Cyan Dusk")); }
    ~GameLook() { qApp->setStyleSheet(QString()); }
};

} // namespace

// The class has no fields: what a test needs lives in its own locals. A slot ending in _data fills
// the rows for the test of the same name, which then runs once for each row.
class TestTipOfDay : public QObject {
    Q_OBJECT
private slots:
    void englishTextsAndLook();
    void tipsInEveryLanguage();
    void injectedSourceChoosesTheFirstTip_data();
    void injectedSourceChoosesTheFirstTip();
    void nextWrapsAroundTheList();
    void fewerThanTwoTips();
    void checkBoxBecomesTheStartOption_data();
    void checkBoxBecomesTheStartOption();
    void clockChoiceIsUniform();
    void showAtFirstActivationOnly_data();
    void showAtFirstActivationOnly();
    void noTipCutOff();

    // On the main window.
    void startShowsOneTipAfterTheRestore();
    void commandShowsTheStartOption();
    void startOptionAcrossRuns();
};

void TestTipOfDay::englishTextsAndLook()
{
    GameLook look;
    ScriptedDialogs dialogs;
    Host host(kEnglish);
    // Index 0 fixes the first tip, so its text can be compared word for word below.
    host.tips->SetRandomSource([](int) { return 0; });
    QVERIFY(ExecuteDriven(dialogs, *host.tips, [](TTipOfDayWindow* w) {
        QCOMPARE(w->windowTitle(), QStringLiteral("Tips & Tricks"));
        QCOMPARE(w->Header->text(), QStringLiteral("Did you know that..."));
        QCOMPARE(w->ShowCheck->text(), QStringLiteral("&Show Startup Tips"));
        QCOMPARE(w->NextButton->text(), QStringLiteral("&Next"));
        QCOMPARE(w->CloseButton->text(), QStringLiteral("&Close"));
        QVERIFY(!w->NextButton->isFlat() && !w->CloseButton->isFlat());
        // The declared fonts hold under the game's style sheet.
        const QFontInfo header(w->Header->font());
        // QFontInfo reports the font really in use, after style sheet and font matching, where
        // QFont would only repeat what was asked for.
        QCOMPARE(header.pixelSize(), 20);
        QVERIFY(header.bold());
        // The expected family goes through QFontInfo as well. On a machine without Times New Roman
        // both sides then name the same substitute, and the check still tells this font from
        // another.
        QCOMPARE(header.family(), QFontInfo(QFont(QStringLiteral("Times New Roman"))).family());
        const QFontInfo tip(w->Tip->font());
        QCOMPARE(tip.pixelSize(), 12);
        QVERIFY(!tip.bold());
        QCOMPARE(tip.family(), QFontInfo(QFont(QStringLiteral("Tahoma"))).family());
        QCOMPARE(w->Tip->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(w->Tip->text(), QStringLiteral("You can choose a puzzle by level of difficulty. There are 120000 to "
                                                "choose from and all have a solution."));
        // Alt and the marked letter work the check box.
        QVERIFY(w->ShowCheck->isChecked());
        QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
        // A shortcut works a button through an animated click, whose release comes a moment after
        // the key press. The state is therefore polled, not compared at once.
        QTRY_VERIFY(!w->ShowCheck->isChecked());
        QTest::mouseClick(w->CloseButton, Qt::LeftButton);
    }));
    // What the dialog service recorded is what was shown.
    const DialogRequest& r = dialogs.shown().constLast();
    QCOMPARE(r.kind, DialogKind::Custom);
    QCOMPARE(r.name, QStringLiteral("JvTipOfDay"));
    QCOMPARE(r.caption, QStringLiteral("Tips & Tricks"));
    QCOMPARE(r.title, QStringLiteral("Did you know that..."));
    QCOMPARE(r.verificationText, QStringLiteral("&Show Startup Tips"));
    // True although the box was unticked above: the request holds the state the dialog opened
    // with. The new state is read from the component two lines down.
    QVERIFY(r.verificationChecked);
    QCOMPARE(r.parent, &host.form);
    QVERIFY(!host.tips->ShowOnStartUp());
}

void TestTipOfDay::tipsInEveryLanguage()
{
    Host host;
    // Applying a language replaces the component's list, so each call returns a copy of that
    // language's tips, which the next call leaves alone.
    const auto tipsIn = [&](int language) {
        host.lang->Apply(language);
        return host.tips->Tips;
    };
    // Kept as written, the two blanks and the pairs of apostrophes included.
    const QStringList english = tipsIn(kEnglish);
    QCOMPARE(english.value(1), QStringLiteral("The program only accepts files with the extension  \".txt\" or '' .csv '' "
                                              "with 9 lines and 9 digits separated by ''; ''. The zeros are the empty "
                                              "cells, which will be filled by the player (ex: default.csv)."));
    QCOMPARE(english.value(11), QStringLiteral("You can use the space bar or the number '' 0 '' to clear a cell."));
    const QStringList portuguese = tipsIn(kPortuguese);
    QCOMPARE(portuguese.value(1),
             QStringLiteral("O programa só aceita ficheiros com a extensão \".txt\" ou ''.csv'' com 9 linhas e 9 "
                            "algarismos separados por '' ; ''. Os zeros são as células vazias, que serão preenchidas "
                            "pelo jogador (ex: default.csv)."));
    QCOMPARE(portuguese.value(12),
             QStringLiteral("Se colocar ''Teclado Virtual'' em Ligado, pode usar um teclado numérico virtual."));

    // Tip 11 gives the year and the number of grids, grouped by threes with
    // the language's one separator.
    static const QRegularExpression number(QStringLiteral("6(\\D)670\\g{1}903\\g{1}752\\g{1}021\\g{1}072\\g{1}936\\g{1}960"));
    // Filled in language order, so language n stands at n - 1. In the pattern, \D takes one
    // non-digit after the 6 and \g{1} wants that same character in the six later gaps:
    // 6,670,903,... matches, while 6,670.903 does not.
    QStringList separators;
    for (int language = 1; language <= 12; ++language) {
        const QStringList tips = tipsIn(language);
        QCOMPARE(tips.size(), 14);
        for (const QString& t : tips)
            QVERIFY2(!t.trimmed().isEmpty(), qPrintable(QString::number(language)));
        // A column that merely repeats the Portuguese list has the right number of non-empty tips
        // and would pass the checks above; this comparison catches it.
        if (language != kPortuguese)
            QVERIFY2(tips != portuguese, qPrintable(QString::number(language)));
        const QString tip11 = tips.at(10);
        QVERIFY2(tip11.contains(QStringLiteral("2005")), qPrintable(tip11));
        const auto m = number.match(tip11);
        QVERIFY2(m.hasMatch(), qPrintable(tip11));
        separators << m.captured(1);
    }
    QCOMPARE(separators.value(kEnglish - 1), QStringLiteral(","));
    QCOMPARE(separators.value(kPortuguese - 1), QStringLiteral("."));
    // Besides comma and point, the no-break space and the narrow no-break space are accepted. An
    // ordinary blank is not: word wrap could split the number there.
    for (const QString& s : separators)
        QVERIFY(QStringList({",", ".", "\u00a0", "\u202f"}).contains(s));
}

void TestTipOfDay::injectedSourceChoosesTheFirstTip_data()
{
    QTest::addColumn<int>("chosen");
    QTest::newRow("first") << 0;
    QTest::newRow("sixth") << 5;
    // 13 is the last valid index in a list of 14.
    QTest::newRow("last") << 13;
}

void TestTipOfDay::injectedSourceChoosesTheFirstTip()
{
    QFETCH(int, chosen);
    ScriptedDialogs dialogs;
    Host host;
    QList<int> asked;
    // The source is handed the number of tips and answers with an index below it. Recording the
    // argument shows both how often it is asked and with what count.
    host.tips->SetRandomSource([&](int count) {
        asked << count;
        return chosen;
    });
    // No tip has index -1, so a drive that stops before reading CurrentTip cannot pass the
    // comparison with chosen.
    int shown = -1;
    QVERIFY(ExecuteDriven(dialogs, *host.tips, [&](TTipOfDayWindow* w) {
        shown = w->CurrentTip();
        QCOMPARE(w->Tip->text(), host.tips->Tips.at(chosen));
        QTest::keyClick(w, Qt::Key_Escape);
    }));
    // One entry of 14 means a single question for the whole display, asked with the full length of
    // the list.
    QCOMPARE(asked, QList<int>{14});
    QCOMPARE(shown, chosen);
    QCOMPARE(dialogs.shown().constLast().text, host.tips->Tips.at(chosen));
}

void TestTipOfDay::nextWrapsAroundTheList()
{
    ScriptedDialogs dialogs;
    Host host;
    // Starting at index 9 puts the wrap in the middle of the run: the fifth press goes from the
    // last tip to the first.
    host.tips->SetRandomSource([](int) { return 9; });
    QVERIFY(ExecuteDriven(dialogs, *host.tips, [&](TTipOfDayWindow* w) {
        const QString first = w->Tip->text();
        QStringList seen{first};
        for (int press = 1; press <= 14; ++press) {
            // By mouse and by Alt+N in turn.
            if (press % 2)
                QTest::mouseClick(w->NextButton, Qt::LeftButton);
            else
                QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
            // With 14 tips, press 4 gives 13 % 14 = 13, press 5 gives 14 % 14 = 0 and press 14
            // gives 23 % 14 = 9, the start again. Polled because Alt+N clicks the button with a
            // short delay.
            QTRY_COMPARE(w->CurrentTip(), (9 + press) % 14);
            QCOMPARE(w->Tip->text(), host.tips->Tips.at((9 + press) % 14));
            seen << w->Tip->text();
        }
        // Tip 14 is followed by tip 1; after 14 presses the first is back.
        QCOMPARE(seen.at(5), host.tips->Tips.at(0));
        QCOMPARE(seen.constLast(), first);
        // seen holds 15 texts, the first one twice. A set of 14 therefore means that no tip was
        // skipped or repeated on the way round, and that no two tips share a text.
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 14);
        QTest::mouseClick(w->CloseButton, Qt::LeftButton);
    }));
}

void TestTipOfDay::fewerThanTwoTips()
{
    ScriptedDialogs dialogs;
    for (const QStringList& list : {QStringList{QStringLiteral("Only one.")}, QStringList{}}) {
        // Without parent or translator the component keeps exactly the list assigned on the next
        // line.
        TTipOfDay tips;
        tips.Tips = list;
        // 7 lies outside both lists. The window must come up all the same, with the single tip or
        // with an empty text, and with Next disabled.
        tips.SetRandomSource([](int) { return 7; });
        QVERIFY(ExecuteDriven(dialogs, tips, [&](TTipOfDayWindow* w) {
            QVERIFY(!w->NextButton->isEnabled());
            // value(0) gives an empty string for the empty list, where at(0) would not be allowed.
            QCOMPARE(w->Tip->text(), list.value(0));
            QTest::mouseClick(w->CloseButton, Qt::LeftButton);
        }));
    }
}

void TestTipOfDay::checkBoxBecomesTheStartOption_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<QString>("toggle"); // "", "click", "alt", "space"
    QTest::addColumn<QString>("end");    // "close", "altclose", "escape", "closebox"
    // Each row joins a starting state, a way to change the box and a way to leave the dialog. An
    // empty toggle leaves the box as it was, so the option must come out unchanged.
    QTest::newRow("on, kept, Close") << true << "" << "close";
    QTest::newRow("off, kept, close box") << false << "" << "closebox";
    QTest::newRow("off, ticked by click, Close") << false << "click" << "close";
    QTest::newRow("off, ticked by Alt+S, Alt+C") << false << "alt" << "altclose";
    QTest::newRow("on, unticked by space, Escape") << true << "space" << "escape";
    QTest::newRow("on, unticked by click, close box") << true << "click" << "closebox";
}

void TestTipOfDay::checkBoxBecomesTheStartOption()
{
    QFETCH(bool, before);
    QFETCH(QString, toggle);
    QFETCH(QString, end);
    ScriptedDialogs dialogs;
    Host host;
    host.tips->SetShowOnStartUp(before);
    QVERIFY(ExecuteDriven(dialogs, *host.tips, [&](TTipOfDayWindow* w) {
        QCOMPARE(w->ShowCheck->isChecked(), before);
        if (toggle == QLatin1String("click")) {
            QTest::mouseClick(w->ShowCheck, Qt::LeftButton);
        } else if (toggle == QLatin1String("alt")) {
            QTest::keyClick(w, Qt::Key_S, Qt::AltModifier);
        } else if (toggle == QLatin1String("space")) {
            w->ShowCheck->setFocus();
            QTest::keyClick(w->ShowCheck, Qt::Key_Space);
        }
        // With a toggle the expected state is the opposite of before: before = false and "alt"
        // must give true. Polling covers the delayed click of Alt+S.
        QTRY_COMPARE(w->ShowCheck->isChecked(), toggle.isEmpty() ? before : !before);
        if (end == QLatin1String("close"))
            QTest::mouseClick(w->CloseButton, Qt::LeftButton);
        else if (end == QLatin1String("altclose"))
            QTest::keyClick(w, Qt::Key_C, Qt::AltModifier);
        else if (end == QLatin1String("escape"))
            QTest::keyClick(w, Qt::Key_Escape);
        else
            QVERIFY(w->close());
        // Alt+C also closes with a delay. Returning earlier would let the guard in RunDriven find
        // the window still visible and report it as left open.
        QTRY_VERIFY(!w->isVisible());
    }));
    // The state is taken over however the dialog ends, so Escape and the close box keep a change
    // just as Close does.
    QCOMPARE(host.tips->ShowOnStartUp(), toggle.isEmpty() ? before : !before);
    QCOMPARE(dialogs.shown().constLast().verificationChecked, before);
}

void TestTipOfDay::clockChoiceIsUniform()
{
    // Each call seeds a generator of its own from the clock.
    QList<int> counts(14, 0);
    // 5600 draws, which makes 400 the expected count for each of the 14 numbers.
    const int draws = 14 * 400;
    for (int i = 0; i < draws; ++i) {
        // The calls follow each other closely, so a choice that moved only as fast as a coarse
        // clock would pile up on a few numbers and break the limits below.
        const int n = TTipOfDay::ClockRandom(14);
        QVERIFY(n >= 0 && n < 14);
        ++counts[n];
    }
    // 400 expected each; 6 standard deviations either way.
    for (int c : counts)
        QVERIFY2(c > 280 && c < 520, qPrintable(QString::number(c)));
    QCOMPARE(TTipOfDay::ClockRandom(1), 0);
}

void TestTipOfDay::showAtFirstActivationOnly_data()
{
    // The flags travel through the table as a plain int and are turned back into TOptions in the
    // test.
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("shows");
    QTest::newRow("start option on") << int(TTipOfDay::toShowOnStartUp | TTipOfDay::toShowWhenFormShown) << 1;
    QTest::newRow("start option off") << int(TTipOfDay::toShowWhenFormShown) << 0;
    // Together with the row above: either flag alone shows nothing, both are needed for the tip at
    // the start.
    QTest::newRow("no show when shown") << int(TTipOfDay::toShowOnStartUp) << 0;
}

void TestTipOfDay::showAtFirstActivationOnly()
{
    QFETCH(int, options);
    QFETCH(int, shows);
    ScriptedDialogs dialogs;
    bool visibleWhenShown = false;
    Host host;
    dialogs.setHandler([&](const DialogRequest& r) {
        visibleWhenShown = host.form.isVisible() && host.form.isActiveWindow();
        DialogResult d;
        d.button = DialogButton::Close;
        // Hands the state of the box back as it came, so that answering the dialog does not alter
        // the start option.
        d.verificationChecked = r.verificationChecked;
        return d;
    });
    host.tips->Options = TTipOfDay::TOptions(options);
    // Nothing before the window is on screen.
    QCoreApplication::processEvents();
    QVERIFY(dialogs.shown().isEmpty());
    QVERIFY(host.tips->WaitingForStart());

    host.form.show();
    QVERIFY(QTest::qWaitForWindowActive(&host.form));
    // The waiting ends at the first activation in every row, also where no tip is due. That gives
    // the rows expecting 0 a definite moment to count at; the processEvents after it lets a show
    // still in the queue come out.
    QTRY_VERIFY(!host.tips->WaitingForStart());
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.shown().size(), shows);
    if (shows) {
        QVERIFY(visibleWhenShown);
        QCOMPARE(dialogs.shown().constFirst().name, QStringLiteral("JvTipOfDay"));
    }

    // Another window takes the focus and gives it back: no second tip.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    host.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host.form));
    // A tip that must not come cannot be waited for, so the event loop gets 20 ms in which a wrong
    // one would appear.
    QTest::qWait(20);
    QCOMPARE(dialogs.shown().size(), shows);
}

void TestTipOfDay::noTipCutOff()
{
    GameLook look;
    const QString shots = QDir(BinDir()).filePath(QStringLiteral("../screenshots"));
    QDir().mkpath(shots);
    // In the order of the language numbers: index 0 is language 1, Portuguese, and index 2 is
    // language 3, English.
    static const char* names[] = {"pt", "de", "en", "es", "fr", "it", "hu", "pl", "ro", "fi", "sv", "tr"};
    Host host;
    // The language whose longest tip is the longest of all.
    qsizetype longest = 0;
    int longestLanguage = 0;
    int longestTip = 0;
    for (int language = 1; language <= 12; ++language) {
        host.lang->Apply(language);
        for (int i = 0; i < 14; ++i) {
            // The window is made directly at tip i, without Execute and its modal loop, so the 12
            // * 14 = 168 combinations can be measured one after another.
            TTipOfDayWindow w(*host.tips, i);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            const QString where = QStringLiteral("%1, tip %2").arg(names[language - 1]).arg(i + 1);
            // A named array keeps the bytes alive for the constData() pointers given to the checks
            // below.
            const QByteArray at = where.toUtf8();
            // Word-wrapped in full: no scroll bar, no clipped line.
            QVERIFY2(w.Tip->height() >= w.Tip->heightForWidth(w.Tip->width()), at.constData());
            QVERIFY2(w.Header->height() >= w.Header->heightForWidth(w.Header->width()), at.constData());
            for (QWidget* c : std::initializer_list<QWidget*>{w.Header, w.Tip, w.ShowCheck, w.NextButton, w.CloseButton}) {
                // mapTo turns the child's corner into window coordinates, which is needed when the
                // child sits inside another widget. Its full rectangle must then lie within the
                // window.
                QVERIFY2(w.rect().contains(QRect(c->mapTo(&w, QPoint(0, 0)), c->size())), at.constData());
                // Header and tip wrap, so being narrower than their size hint cuts nothing; their
                // height is checked above instead. The check box and the buttons need their full
                // width.
                if (c != w.Tip && c != w.Header)
                    QVERIFY2(c->width() >= c->sizeHint().width(), at.constData());
            }
            // Strictly greater, so of two tips of equal length the earlier language and tip is
            // kept.
            if (host.tips->Tips.at(i).size() > longest) {
                longest = host.tips->Tips.at(i).size();
                longestLanguage = language;
                longestTip = i;
            }
        }
    }
    const QList<QPair<int, int>> pictures = {{kEnglish, 1}, {kPortuguese, 1}, {longestLanguage, longestTip}};
    for (const auto& [language, tip] : pictures) {
        host.lang->Apply(language);
        TTipOfDayWindow w(*host.tips, tip);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(QDir(shots).filePath(QStringLiteral("tipofday_%1.png").arg(names[language - 1]))));
    }
    qInfo("longest tip: %s, tip %d, %d characters", names[longestLanguage - 1], longestTip + 1, int(longest));
}

void TestTipOfDay::startShowsOneTipAfterTheRestore()
{
    TempDataFolder data;
    QVERIFY(QDir().mkpath(WorkFolder()));
    CreateAllDatabases(WorkFolder());
    // The settings have to be in place before the main window below is made and started, since it
    // takes the start option and the puzzle to restore from them.
    WriteFile(SettingsFilePath(), Settings(1));
    ScriptedDialogs dialogs;
    TdlgDM dm;
    TdlgMainMenu w;
    // What the player has on screen when the tip comes up.
    bool visible = false;
    int puzzleRestored = 0;
    dialogs.setHandler([&](const DialogRequest& r) {
        if (r.name == QLatin1String("JvTipOfDay")) {
            visible = w.isVisible() && w.isActiveWindow();
            // Stays 0 unless box and entry are already those of the settings when the tip appears.
            // A tip shown before the restore therefore fails the check for a non-zero puzzle.
            puzzleRestored = w.BoxCode() == 1 && w.BoxEntry() == 1 ? w.PuzzleID() : 0;
        }
        DialogResult d;
        d.button = DialogButton::Close;
        d.verificationChecked = r.verificationChecked;
        return d;
    });
    QCOMPARE(TipsShown(), 0); // not while the window is made
    // A table row for the tip component that finds no target would leave one of the dialog's texts
    // untranslated, so no identifier with this prefix may be listed.
    for (const QString& id : w.siLang->Unresolved())
        QVERIFY2(!id.startsWith(QLatin1String("JvTipOfDay.")), qPrintable(id));
    QVERIFY(ShowStarted(w));
    QCOMPARE(TipsShown(), 1);
    QVERIFY(visible);
    QVERIFY(puzzleRestored != 0);
    const DialogRequest& tip = DialogService::shown().constLast();
    QCOMPARE(tip.caption, QStringLiteral("Tips & Tricks"));
    QVERIFY(tip.verificationChecked);
    // The random source is not replaced here, so the test can only ask that the text is one of the
    // window's own tips.
    QVERIFY(w.JvTipOfDay->Tips.contains(tip.text));
    QCOMPARE(tip.parent, &w);

    // Away to another window and back: no tip of its own any more.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::qWait(20);
    QCOMPARE(TipsShown(), 1);
}

void TestTipOfDay::commandShowsTheStartOption()
{
    TempDataFolder data;
    QVERIFY(QDir().mkpath(WorkFolder()));
    WriteFile(SettingsFilePath(), Settings(0));
    ScriptedDialogs dialogs;
    TdlgDM dm;
    // Held by pointer so that the test can end the window at a chosen point, as the settings are
    // saved when it goes.
    auto w = std::make_unique<TdlgMainMenu>();
    QVERIFY(ShowStarted(*w));
    QCOMPARE(TipsShown(), 0);
    QVERIFY(!w->TipOfDayAtStart());

    // Help > Tip of the day..., shown with the option off; ticked and closed.
    const auto chooseCommand = [&] {
        QMenu* help = w->ajuda1;
        help->popup(w->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(help));
        // Clicks the middle of the entry in the open menu, so the path from menu to command is
        // covered too. The call comes back only after the tip has been closed, which is what
        // RunDriven expects of show().
        QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(w->ActionTipOfDay).center());
    };
    QVERIFY(RunDriven(dialogs, chooseCommand, [](TTipOfDayWindow* t) {
        QCOMPARE(t->windowTitle(), QStringLiteral("Tips & Tricks"));
        QVERIFY(!t->ShowCheck->isChecked());
        QTest::mouseClick(t->ShowCheck, Qt::LeftButton);
        QTest::mouseClick(t->CloseButton, Qt::LeftButton);
    }));
    QCOMPARE(TipsShown(), 1);
    QVERIFY(w->TipOfDayAtStart());

    // Shown again whatever the option: now ticked; unticked by its close box.
    QVERIFY(RunDriven(dialogs, [&] { w->ActionTipOfDay->trigger(); }, [](TTipOfDayWindow* t) {
        QVERIFY(t->ShowCheck->isChecked());
        QTest::keyClick(t->ShowCheck, Qt::Key_Space);
        QVERIFY(t->close());
    }));
    QVERIFY(!w->TipOfDayAtStart());

    // Written at exit, not before.
    QVERIFY(ReadAll(SettingsFilePath()).contains("TipDay=0"));
    QVERIFY(RunDriven(dialogs, [&] { w->ActionTipOfDay->trigger(); }, [](TTipOfDayWindow* t) {
        QTest::mouseClick(t->ShowCheck, Qt::LeftButton);
        QTest::keyClick(t, Qt::Key_Escape);
    }));
    // The box was ticked and the dialog closed with Escape, so the option is on in the window
    // while the file still holds the 0 it started with.
    QVERIFY(ReadAll(SettingsFilePath()).contains("TipDay=0"));
    w.reset();
    // Destroying the window saves the settings into the data folder in protected form; decrypt
    // reads them back under the file's own name.
    QVERIFY(decrypt(DataFolder() + QStringLiteral("/Tovik.ini"), "Tovik.ini").contains("TipDay=1"));
}

void TestTipOfDay::startOptionAcrossRuns()
{
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    protect(Settings(0), box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini");

    // First run, TipDay 0: the game starts and ends without a tip.
    QCOMPARE(box.run(500), 0);
    // Shows that the process got as far as its message loop. Without this, the empty list of tips
    // could also mean that the game never came up.
    QCOMPARE(box.pidsOf(QStringLiteral("loop")).size(), 1);
    QVERIFY(TipLines(box.lines()).isEmpty());
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini").contains("TipDay=0"));

    // Between the runs the player ticks the box in the Help command's tip:
    // the window runs here on the settings the first run left.
    {
        SetDataFolderForTesting(box.dataDir());
        QVERIFY(QDir().mkpath(WorkFolder()));
        // The game's file is protected, while the window started here reads the plain one in the
        // work folder, so the first run's settings are decrypted into place.
        WriteFile(SettingsFilePath(), decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini"));
        ScriptedDialogs dialogs;
        TdlgDM dm;
        TdlgMainMenu w;
        QVERIFY(ShowStarted(w));
        QCOMPARE(TipsShown(), 0);
        QVERIFY(RunDriven(dialogs, [&] { w.ActionTipOfDay->trigger(); }, [](TTipOfDayWindow* t) {
            QVERIFY(!t->ShowCheck->isChecked());
            QTest::mouseClick(t->ShowCheck, Qt::LeftButton);
            QTest::mouseClick(t->CloseButton, Qt::LeftButton);
        }));
    }
    // The window was destroyed at the end of the block, which wrote the ticked option into the
    // very file that the next run starts from.
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini").contains("TipDay=1"));

    // Next run: one tip of its own, once its message loop runs, ticked.
    QCOMPARE(box.run(500), 0);
    const QList<QJsonObject> lines = box.lines();
    const QList<qint64> runs = box.pidsOf(QStringLiteral("loop"));
    // The log keeps the lines of both runs, one loop event with its own process id for each. The
    // single tip found below is thus the only one in either run, and its pid must be the second.
    QCOMPARE(runs.size(), 2);
    const QList<int> tips = TipLines(lines);
    QCOMPARE(tips.size(), 1);
    const QJsonObject tip = lines.at(tips.first());
    QCOMPARE(tip.value(QStringLiteral("pid")).toInteger(), runs.at(1));
    QCOMPARE(tip.value(QStringLiteral("kind")).toString(), QStringLiteral("Custom"));
    QCOMPARE(tip.value(QStringLiteral("caption")).toString(), QStringLiteral("Tips & Tricks"));
    QVERIFY(tip.value(QStringLiteral("verificationChecked")).toBool());
    // Position of the second process's loop line, or -1 if there is none. It has to come before
    // the tip: the tip is shown by the running message loop, not while the window is still being
    // built.
    int loop = -1;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].value(QStringLiteral("event")).toString() == QLatin1String("loop")
            && lines[i].value(QStringLiteral("pid")).toInteger() == runs.at(1))
            loop = i;
    QVERIFY(loop >= 0 && loop < tips.first());
    QVERIFY(decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini").contains("TipDay=1"));
}

// Creates the QApplication that the windows and GameLook's qApp need. The .moc file is included
// after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTipOfDay)
#include "test_tipofday.moc"
