// The message box component and the sound and picture lists it and the
// command buttons draw on.
#include "files/DataFolder.h"
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/BitmapList.h"
#include "platform/LangDispatcher.h"
#include "platform/MessageBoxDlg.h"
#include "platform/SoundService.h"
#include "platform/WaveList.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

using namespace tovik;
using namespace tovik::test;
using B = DialogButton;

// The tests keep a ScriptedDialogs alive while they call Execute and then read the DialogRequest
// it recorded: icon, buttons, titles, default and sound. Sounds are checked through the list of
// resources that SoundService was asked for, so no one has to see or hear anything.
class TestMessageBox : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The requested sounds are shared static state, so
    // without this a row would also count those of earlier ones.
    void init() { SoundService::clearRequested(); }

    void typeButtonsAndDefault_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<B>>("buttons");
        QTest::addColumn<int>("defaultBtn");
        QTest::addColumn<DialogIcon>("icon");
        QTest::addColumn<QList<B>>("shown");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<B>("defaultButton");
        QTest::newRow("question, No default")
            << int(TMessageBoxDlg::mtConfirmation) << QList<B>{B::Yes, B::No} << 1 << DialogIcon::Question
            << QList<B>{B::Yes, B::No} << QStringList{"Sim", "Não"} << B::No;
        // The buttons are set as No, Yes but shown as Yes, No. The default index counts in the
        // shown order: 0 is Yes here, although No stands first in the list that was set.
        QTest::newRow("update question, Yes default")
            << int(TMessageBoxDlg::mtConfirmation) << QList<B>{B::No, B::Yes} << 0 << DialogIcon::Question
            << QList<B>{B::Yes, B::No} << QStringList{"Sim", "Não"} << B::Yes;
        QTest::newRow("warning OK") << int(TMessageBoxDlg::mtWarning) << QList<B>{B::Ok} << 0
                                    << DialogIcon::Warning << QList<B>{B::Ok} << QStringList{"Ok"} << B::Ok;
        QTest::newRow("information OK") << int(TMessageBoxDlg::mtInformation) << QList<B>{B::Ok} << 0
                                        << DialogIcon::Information << QList<B>{B::Ok} << QStringList{"Ok"}
                                        << B::Ok;
        // Index 5 is beyond the two buttons, so the first one, Ok, becomes the default. Cancel has
        // no title of its own and gets an empty one.
        QTest::newRow("error, default out of range")
            << int(TMessageBoxDlg::mtError) << QList<B>{B::Ok, B::Cancel} << 5 << DialogIcon::Error
            << QList<B>{B::Ok, B::Cancel} << QStringList{"Ok", ""} << B::Ok;
    }
    void typeButtonsAndDefault()
    {
        QFETCH(int, type);
        QFETCH(QList<B>, buttons);
        QFETCH(int, defaultBtn);
        QFETCH(DialogIcon, icon);
        QFETCH(QList<B>, shown);
        QFETCH(QStringList, titles);
        QFETCH(B, defaultButton);
        ScriptedDialogs dialogs;
        TMessageBoxDlg box;
        box.Buttons = buttons;
        box.DlgType = static_cast<TMessageBoxDlg::TMsgDlgType>(type);
        box.Execute(QStringLiteral("Caption"), QStringLiteral("Text"), defaultBtn);
        QCOMPARE(dialogs.shown().size(), 1);
        const DialogRequest& r = dialogs.shown().constFirst();
        QCOMPARE(r.kind, DialogKind::MessageBox);
        QCOMPARE(r.caption, QStringLiteral("Caption"));
        QCOMPARE(r.text, QStringLiteral("Text"));
        QCOMPARE(r.icon, icon);
        QCOMPARE(r.buttons, shown);
        QCOMPARE(r.buttonTitles, titles);
        QCOMPARE(r.defaultButton, defaultButton);
        // Neither a wave list nor PlayWave was set, so no sound goes with the box.
        QCOMPARE(r.sound, -1);
    }

    void answerAndArgumentsOverrideTheSettings()
    {
        ScriptedDialogs dialogs;
        // Differs from the default, index 1 (No), so the value returned must come from the answer
        // and not from the default.
        dialogs.answer(B::Yes);
        TMessageBoxDlg box;
        // The titles stand in the fixed order Yes, No, Ok and are picked by the kind of button,
        // not by its place in Buttons.
        box.ButtonTitles = {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Ok")};
        box.Buttons = {B::Ok};
        box.DlgType = TMessageBoxDlg::mtWarning;
        // The long form takes caption, text, format values, buttons, type and default index.
        // Buttons and type differ from what was set just above, to show that the arguments win.
        QCOMPARE(box.Execute(QStringLiteral("Confirmation"), QStringLiteral("Sure?"), {},
                             {B::Yes, B::No}, TMessageBoxDlg::mtConfirmation, 1),
                 B::Yes);
        const DialogRequest& r = dialogs.shown().constFirst();
        QCOMPARE(r.buttonTitles, QStringList({"Yes", "No"}));
        QCOMPARE(r.icon, DialogIcon::Question);
        // What a call sets stays for the next one.
        QCOMPARE(box.Buttons, QList<B>({B::Yes, B::No}));
        QCOMPARE(box.DlgType, TMessageBoxDlg::mtConfirmation);
    }

    void textFormatting_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("text");
        // Without values the text is not treated as a pattern, so a percent sign in it survives.
        QTest::newRow("no params keeps percent") << "100%d done" << QVariantList{} << "100%d done";
        QTest::newRow("three ints") << "User placed %d at column %d, row %d." << QVariantList{5, 2, 9}
                                    << "User placed 5 at column 2, row 9.";
        // Values are used from the left: 5 and 2 fill the two places and 9 is dropped.
        QTest::newRow("leftover ignored") << "at column %d, row %d." << QVariantList{5, 2, 9}
                                          << "at column 5, row 2.";
        QTest::newRow("text unchanged") << "The file '' Hard.dll '' is missing." << QVariantList{0}
                                        << "The file '' Hard.dll '' is missing.";
        // Once there are values, %% turns into a single percent sign.
        QTest::newRow("string and percent") << "%s: 50%%" << QVariantList{"a.csv"} << "a.csv: 50%";
        // A place without a value stays as written instead of failing.
        QTest::newRow("too few params") << "%d and %d" << QVariantList{1} << "1 and %d";
        QTest::newRow("trailing percent") << "odd %" << QVariantList{1} << "odd %";
    }
    void textFormatting()
    {
        QFETCH(QString, pattern);
        QFETCH(QVariantList, params);
        QFETCH(QString, text);
        ScriptedDialogs dialogs;
        TMessageBoxDlg box;
        box.Execute(QStringLiteral("c"), pattern, params);
        QCOMPARE(dialogs.shown().constFirst().text, text);
    }

    void soundPlaysOnlyWhenOn_data()
    {
        QTest::addColumn<bool>("playWave");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("sound");
        QTest::newRow("on") << true << 6 << 6;
        QTest::newRow("off") << false << 6 << -1;
        QTest::newRow("first") << true << 0 << 0;
        // The list holds sounds 0 to 6, so 7 is the first index past its end. Unlike a negative
        // index it does not fall back to the earlier 3: the box is silent.
        QTest::newRow("beyond the list") << true << 7 << -1;
        QTest::newRow("negative keeps previous") << true << -1 << 3;
    }
    void soundPlaysOnlyWhenOn()
    {
        QFETCH(bool, playWave);
        QFETCH(int, index);
        QFETCH(int, sound);
        ScriptedDialogs dialogs;
        TWaveList waves;
        TMessageBoxDlg box;
        // The box is given the address of a local list. The list is declared first and so is
        // destroyed last.
        box.WaveList = &waves;
        // Gives the negative row something to keep: after 3, setting -1 leaves 3.
        box.SetWaveIndex(3);
        box.SetWaveIndex(index);
        box.PlayWave = playWave;
        box.Execute(QStringLiteral("c"), QStringLiteral("t"), 0);
        QCOMPARE(dialogs.shown().constFirst().sound, sound);
        // Checks the request itself as well as the index in the dialog: one resource when a sound
        // is due, none otherwise.
        QCOMPARE(SoundService::requested(),
                 sound < 0 ? QStringList() : QStringList{waves.Items(sound).Resource});
    }

    // A box that cannot be shown never stops its caller; it leaves one line in
    // the platform's log, which stays silent until the rules turn it on.
    void failedBoxLeavesOneLogLineWhenTheLogIsOn()
    {
        ScriptedDialogs dialogs;
        // Makes showing the box fail. Execute has to catch this and return B::None.
        dialogs.setHandler([](const DialogRequest&) -> DialogResult { throw std::runtime_error("no display"); });
        TMessageBoxDlg box;
        // Rules from the environment outrank those set in code and could have turned the category
        // on already, so silence is only checked without them. The block also ends the first
        // capture before the second starts.
        if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
            const LogCapture log;
            QCOMPARE(box.Execute(QStringLiteral("c"), QStringLiteral("silent"), 0), B::None);
            QCOMPARE(LogCapture::lines(), QStringList());
        }
        QLoggingCategory::setFilterRules(QStringLiteral("tovik.platform=true"));
        const LogCapture log;
        QCOMPARE(box.Execute(QStringLiteral("c"), QStringLiteral("Out of paper"), 0), B::None);
        // Reset before the comparison, because a failing QCOMPARE returns at once and would leave
        // the log on for later tests.
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(LogCapture::lines(),
                 QStringList{QStringLiteral("tovik.platform: message box not shown: \"Out of paper\" - \"no display\"")});
    }

    void mainWindowBoxUsesTheDataModuleSounds()
    {
        TempDataFolder data;
        QDir().mkpath(WorkFolder());
        ScriptedDialogs dialogs;
        // The data module comes before the window, whose box ends up pointing at the module's wave
        // list. Declared first, it also outlives the window.
        TdlgDM dm;
        TdlgMainMenu window;
        QVERIFY(window.mgDlg);
        QCOMPARE(window.mgDlg->objectName(), QStringLiteral("mgDlg"));
        QCOMPARE(window.mgDlg->WaveList, dm.LMDWaveList);
        QCOMPARE(window.mgDlg->ButtonTitles, QStringList({"Sim", "Não", "Ok"}));
        // Drops dialogs shown while the forms were built, so constFirst() below is the box under
        // test.
        DialogService::clearShown();
        window.mgDlg->PlayWave = true;
        window.mgDlg->SetWaveIndex(1);
        window.mgDlg->Execute(QStringLiteral("Information"), QStringLiteral("x"), {}, {B::Ok},
                              TMessageBoxDlg::mtWarning, 0);
        QCOMPARE(dialogs.shown().constFirst().parent, &window);
        // Index 1 is the second sound in the data module's list, "oh no".
        QCOMPARE(SoundService::requested(), QStringList{QStringLiteral(":/sounds/ohno.wav")});
    }

    void buttonTitlesFollowTheLanguage()
    {
        TempDataFolder data;
        QDir().mkpath(WorkFolder());
        ScriptedDialogs dialogs;
        TdlgDM dm;
        TdlgMainMenu window;
        // The window already exists here, so its box must pick up the new titles from a switch
        // made while it is alive: 3 gives Yes and No.
        dm.siLangDispatcher->SetActiveLanguage(3);
        DialogService::clearShown();
        window.mgDlg->Execute(QStringLiteral("Confirmation"), QStringLiteral("?"), {}, {B::Yes, B::No},
                              TMessageBoxDlg::mtConfirmation, 1);
        QCOMPARE(dialogs.shown().constFirst().buttonTitles, QStringList({"Yes", "No"}));
        dm.siLangDispatcher->SetActiveLanguage(1);
        // No box is shown after the switch back; ButtonTitles itself must have changed with the
        // language.
        QCOMPARE(window.mgDlg->ButtonTitles, QStringList({"Sim", "Não", "Ok"}));
    }

    void waveListOrder()
    {
        TWaveList waves;
        // Sounds are chosen by index, so this order is fixed: moving an entry would give existing
        // indices another sound.
        QCOMPARE(waves.Descriptions(),
                 QStringList({"applause", "oh no", "okay", "oooh", "uh oh", "yes", "ding-dong"}));
        QCOMPARE(waves.Items(6).Resource, QStringLiteral(":/sounds/dingdong.wav"));
        QVERIFY(!waves.Play(-1));
        QVERIFY(!waves.Play(7));
        // An index outside 0 to 6 is turned down before the service is asked, so it leaves no
        // trace in the list of requests.
        QVERIFY(SoundService::requested().isEmpty());
    }

    // No audio device here: every sound must return at once without raising,
    // whether or not its file is there.
    void playingWithoutAnAudioDeviceNeitherBlocksNorRaises()
    {
        // Real playback is tried only in this test's span; it is muted again below.
        SoundService::setMuted(false);
        TWaveList waves;
        QStringList expected;
        for (int i = 0; i < waves.Count(); ++i) {
            QVERIFY(waves.Play(i));
            expected << waves.Items(i).Resource;
        }
        // Goes to the service directly by name, past the wave list; the request is still recorded
        // under its full resource path.
        SoundService::play(QString::fromLatin1(kSoundUHOH));
        expected << QStringLiteral(":/sounds/UHOH.wav");
        QVERIFY(waves.Play(0)); // again, while the first may still be starting
        expected << waves.Items(0).Resource;
        QTest::qWait(50); // let any asynchronous loading fail quietly
        SoundService::setMuted(true);
        // Requests are kept in call order with repeats: seven from the loop, one by name and the
        // first sound again, nine in all.
        QCOMPARE(SoundService::requested(), expected);
    }

    void pictureList()
    {
        TBitmapList pictures;
        QCOMPARE(pictures.Names(), QStringList({"open", "save", "print", "undo", "redo", "restart", "solve",
                                                "stop", "exit", "checked", "background"}));
        QCOMPARE(pictures.Resource(7), QStringLiteral(":/pictures/stop.png"));
        QVERIFY(pictures.Bitmap(-1).isNull());
        // There are eleven pictures, 0 to 10, so 11 is the first index past the end; it gives a
        // null pixmap instead of an error.
        QVERIFY(pictures.Bitmap(11).isNull());
        // In the order of Names() above; a new picture needs its size added here, or sizes.at(i)
        // runs past the end of the list.
        const QList<QSize> sizes{{32, 16}, {32, 16}, {32, 16}, {32, 16}, {32, 16}, {32, 16},
                                 {32, 16}, {32, 16}, {16, 16}, {16, 16}, {628, 580}};
        for (int i = 0; i < pictures.Count(); ++i) {
            const QPixmap p = pictures.Bitmap(i);
            QVERIFY2(!p.isNull(), qPrintable(pictures.Resource(i)));
            QCOMPARE(p.size(), sizes.at(i));
            // A 32 by 16 picture holds two 16 by 16 glyphs side by side. Glyph(i) returns one of
            // them, while for a picture of another size it returns the whole.
            const bool twoGlyphs = sizes.at(i) == QSize(32, 16);
            QCOMPARE(pictures.Glyph(i).size(), twoGlyphs ? QSize(16, 16) : sizes.at(i));
            // The second argument asks for the other glyph. A picture with just one, such as the
            // 16 by 16 "exit", gives a null pixmap.
            QCOMPARE(pictures.Glyph(i, true).isNull(), !twoGlyphs);
        }
    }
};

// The tests build windows and pixmaps, so they need the full GUI application.
QTEST_MAIN(TestMessageBox)
#include "test_messagebox.moc"
