// The update wizard: its language objects, and the real window run through
// the dialog service against a loopback update server: the pages in order,
// the licence gate, the progress, failures, cancelling and the restart.
#include "forms/uUpdateWizard.h"
#include "platform/StyleManager.h"
#include "platform/Termination.h"
#include "support/GameProcess.h"
#include "support/TestSupport.h"
#include "support/UpdateServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace tovik;
using namespace tovik::test;
using W = TdlgWebUpdateWizard;

namespace {

// The script blocks on read until a line reaches its standard input, so a test decides when the
// old game ends. The line's content does not matter: "quit\n" works because it is a line.
const QByteArray kOldGame = "#!/bin/sh\nread line\n";
// Each start appends one line, so the exact content "new\n" in starts.log proves a single restart
// and two starts would leave two lines. The path is relative, so the log is found in the program
// folder only when the game is started from there.
const QByteArray kNewGame = "#!/bin/sh\necho new >> starts.log\n";

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Adds one language's text to an update before it is published. Name keeps the base, while the
// file served gets the language code: whatsnew.txt with EN is fetched as whatsnewEN.txt. Calling
// it again with another code adds a language to the same entry.
void offerText(SignedUpdate& u, TUpdateTexts& texts, const QString& base, const QString& code, const QByteArray& bytes)
{
    texts.Name = base;
    const QString name = LanguageFileName(base, code);
    // Size and digest describe exactly these bytes, so a test that later puts another body on the
    // server gets a text that no longer matches its description.
    texts.ByCode.insert(code, {name, bytes.size(), sha256(bytes)});
    u.contents.insert(name, bytes); // served, not a file of the update
}

QAbstractButton* button(W* w, QWizard::WizardButton which) { return w->button(which); }

// Sends a real mouse click, and slots connected directly have run when it returns. The checks
// leave only this helper when they fail: the calling test goes on, so callers check the page they
// land on.
void click(W* w, QWizard::WizardButton which)
{
    QAbstractButton* b = button(w, which);
    QVERIFY(b->isVisible());
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// A click on the radio button's own text.
void choose(QRadioButton* b)
{
    // The default click position is the widget's centre, which can lie beyond the indicator and
    // its text when the layout stretches the button. Four pixels from the left edge stays on the
    // part that reacts.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
}

// Start, Next, and through the texts (the licence accepted) to the
// components.
void toComponents(W* w)
{
    // The window must be on its start page. The first click checks the server, the second leaves
    // the new version page, and the loop then passes however many text pages the update has: two
    // for fullUpdate, none for an update without texts.
    click(w, QWizard::NextButton);
    click(w, QWizard::NextButton);
    while (w->currentId() == W::pgWhatsNew || w->currentId() == W::pgLicense) {
        // Next is disabled on the licence page until the licence is accepted, so this has to come
        // before the click.
        if (w->currentId() == W::pgLicense)
            choose(w->rbAccept);
        click(w, QWizard::NextButton);
    }
    QCOMPARE(w->currentId(), int(W::pgComponents));
}

// Saves a picture of the wizard when TOVIK_SCREENSHOT_DIR names a folder.
void shot(W* w, const QString& name)
{
    // Events are handled even when no folder is named, so a run with pictures and one without
    // treat the window alike.
    const QString dir = qEnvironmentVariable("TOVIK_SCREENSHOT_DIR");
    QApplication::processEvents(); // the layout follows the last change
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

// Every test gets a fresh program folder, server and set of language objects from init. Tests that
// show the wizard call prepare, which builds the component and the wizard, and then run, which
// opens it. The updateRun tests also call prepare but go through RunWebUpdate, which has a
// progress window of its own instead of the wizard.
class TestUpdateWizard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void languageObjects();
    void textsOfEnglishAndPortuguese_data();
    void textsOfEnglishAndPortuguese();
    void pagesInOrder_data();
    void pagesInOrder();
    void pagesWithoutTexts();
    void progressFollowsTheSignals();
    void checkFailureStaysOnStart();
    void failedDownloadInstallsNothing_data();
    void failedDownloadInstallsNothing();
    void cancelDuringDownload();
    void updateRunAsksBeforeTheRestart();
    void updateRunReportsAFailure();
    void updateRunCancelledFromItsWindow();
    // Last: it ends the application's message loop, as the game's restart
    // does; after that this process fetches nothing more over the network.
    void restartHandsOverToTheUpdater();

private:
    // The wizard, run for real; drive works the open window.
    void run(const std::function<void(W*)>& drive);
    void prepare(const SignedUpdate& update);
    SignedUpdate fullUpdate();

    // Owns the temporary folder on disk. program_ is only a path inside it and is useless once
    // this is reset.
    std::unique_ptr<QTemporaryDir> root_;
    QString program_;
    std::unique_ptr<UpdateServer> server_;
    // The wizard is built on a plain pointer to this component, so cleanup lets the wizard go
    // first.
    std::unique_ptr<TWebUpdate> wu_;
    std::unique_ptr<TWebUpdateWizard> wizard_;
    // Indexed by language number: 1 is Portuguese, 3 is English, and slot 0 has no language. The
    // objects are children of owner_ and go with it.
    std::array<TWebUpdateWizardLanguage*, 13> languages_{};
    std::unique_ptr<QObject> owner_;
    // Counts the calls of the component's Terminate, which ends the game in a real run.
    int terminated_ = 0;
    QString savedCurrent_;
    // Counts the wizard windows that run found open, so a test can tell that the window was really
    // shown.
    int shown_ = 0;
};

// Runs before every test function and before each data row, so no row sees files or settings left
// by another.
void TestUpdateWizard::init()
{
    // A wizard run makes the program folder the current directory, so the old one is kept for
    // cleanup.
    savedCurrent_ = QDir::currentPath();
    root_ = std::make_unique<QTemporaryDir>();
    program_ = root_->filePath(QStringLiteral("program"));
    QDir().mkpath(program_);
    WriteAll(program_ + QStringLiteral("/TovikSudoku"), kOldGame);
    // The restart tests start this file as a process, so it needs the execute permission. Only the
    // owner may write it.
    QFile::setPermissions(program_ + QStringLiteral("/TovikSudoku"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteAll(program_ + QStringLiteral("/data.txt"), "old data");
    server_ = std::make_unique<UpdateServer>();
    owner_ = std::make_unique<QObject>();
    languages_ = CreateWebUpdateWizardLanguages(owner_.get());
    terminated_ = 0;
    shown_ = 0;
}

void TestUpdateWizard::cleanup()
{
    // Leave the program folder before root_ deletes it; otherwise the process could be left in a
    // directory that no longer exists.
    QDir::setCurrent(savedCurrent_);
    // From user to used: the wizard refers to the component and to a language object, so it goes
    // first, and the folder goes last.
    wizard_.reset();
    wu_.reset();
    server_.reset();
    owner_.reset();
    root_.reset();
}

// Publishes the update as it is now. Later changes to the server's files go through server_->set,
// which leaves the published description as it was and so makes a mismatch. A test may call this
// again to go on with another update.
void TestUpdateWizard::prepare(const SignedUpdate& update)
{
    update.publish(*server_);
    wu_ = UpdateComponentFor(*server_, update, program_);
    // Two separate settings have to agree: LanguageID chooses which text files are fetched,
    // Language which words the window shows. A test in another language changes both.
    wu_->LanguageID = QStringLiteral("EN");
    // Counting replaces ending the program, so the test process survives an update that asks for a
    // restart.
    wu_->Terminate = [this] { ++terminated_; };
    wizard_ = std::make_unique<TWebUpdateWizard>(wu_.get(), nullptr);
    wizard_->Language = languages_[3];
    wizard_->Caption = QStringLiteral("Program Update");
}

// One file replaces an existing one and the other is new, in a subfolder that does not exist yet.
// Both texts come in English and Portuguese, so fetching the wrong language shows in the page's
// content.
SignedUpdate TestUpdateWizard::fullUpdate()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    u.addFile(QStringLiteral("more/levels.txt"), QByteArray(300000, 'L'));
    // Only the first file gets a description, so the component list has to show one entry with a
    // description and one with the bare file name.
    u.info.Files[0].Description = QStringLiteral("Puzzle data");
    offerText(u, u.info.WhatsNew, QStringLiteral("whatsnew.txt"), QStringLiteral("EN"), "More puzzles.");
    offerText(u, u.info.WhatsNew, QStringLiteral("whatsnew.txt"), QStringLiteral("PT"), "Mais puzzles.");
    offerText(u, u.info.License, QStringLiteral("license.txt"), QStringLiteral("EN"), "You may play.");
    offerText(u, u.info.License, QStringLiteral("license.txt"), QStringLiteral("PT"), "Pode jogar.");
    return u;
}

// Execute does not return until the window closes, so the test's steps must run inside the
// window's own event loop. The dialog handler queues them and then runs the real window. A failed
// check in drive returns only from drive, so the window is closed afterwards if it is still open
// and idle.
void TestUpdateWizard::run(const std::function<void(W*)>& drive)
{
    ScriptedDialogs dialogs;
    dialogs.setHandler([&](const DialogRequest& r) {
        // Queued before r.run starts the modal loop and delivered by that loop, when the wizard is
        // already the active modal window. Calling drive directly here would find no window.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            QVERIFY(w);
            ++shown_;
            drive(w);
            // Whatever the drive left open closes, so the test goes on.
            if (w->isVisible() && !w->Busy())
                w->QDialog::reject();
        });
        // The real window runs instead of a scripted answer, and its result goes back to the
        // dialog service.
        return r.run(r.parent);
    });
    wizard_->Execute(true);
    // One entry means the wizard itself and nothing else: a message box beside it would fail every
    // test that uses run.
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().name, QStringLiteral("TWebUpdateWizard"));
    QCOMPARE(dialogs.shown().first().caption, wizard_->Caption);
}

// The lists start with an empty entry, so an index is the language number used by languages_ and
// WebUpdateLanguageID.
void TestUpdateWizard::languageObjects()
{
    const QStringList codes{{}, "PT", "DE", "EN", "SP", "FR", "IT", "HU", "PO", "RO", "FI", "SW", "TU"};
    const QStringList names{{}, "Portugese", "German", "English", "Spanish", "French", "Italian",
                            "Hungarian", "Polish", "Romanian", "Finish", "Swedish", "Turkish"};
    // Differs from the object names at two places: number 9, Romanian, is an object of the
    // Portuguese class, and number 10, Finish, one of the English class. Their own texts are set
    // on the object.
    const QStringList classes{{}, "Portugese", "German", "English", "Spanish", "French", "Italian",
                              "Hungarian", "Polish", "Portugese", "English", "Swedish", "Turkish"};
    QCOMPARE(TWebUpdateWizardLanguage::TextNames().size(), 28);
    QSet<QString> welcomes;
    for (int n = 1; n <= 12; ++n) {
        TWebUpdateWizardLanguage* l = languages_[n];
        QCOMPARE(WebUpdateLanguageID(n), codes[n]);
        QCOMPARE(l->objectName(), QStringLiteral("WebUpdateWizard") + names[n]);
        QCOMPARE(QString::fromLatin1(l->metaObject()->className()), QStringLiteral("tovik::TWebUpdateWizard") + classes[n]);
        QCOMPARE(l->parent(), owner_.get());
        // The texts are read as properties by name. An unknown name gives an invalid value and so
        // an empty string, which means a listed text without a property fails here too.
        for (const QString& text : TWebUpdateWizardLanguage::TextNames())
            QVERIFY2(!l->property(text.toLatin1()).toString().isEmpty(), qPrintable(names[n] + u' ' + text));
        welcomes.insert(l->Welcome);
    }
    // Equal texts collapse in the set. Had the Romanian object kept its class's Portuguese
    // welcome, the set would hold 11.
    QCOMPARE(welcomes.size(), 12); // each object speaks its own language
    // Numbers just outside 1 to 12 must give an empty code.
    QVERIFY(WebUpdateLanguageID(0).isEmpty());
    QVERIFY(WebUpdateLanguageID(13).isEmpty());

    // The Romanian and Finnish objects carry their own texts, not their class's.
    QCOMPARE(languages_[9]->Welcome, QStringLiteral("Apăsați Start pentru a căuta actualizările disponibile ale aplicației ..."));
    // The object says "Accept" while a fresh object of its class says "Aceito", so the text was
    // changed on this object and the class kept its own.
    QCOMPARE(languages_[9]->AcceptLicense, QStringLiteral("Accept"));
    QCOMPARE(TWebUpdateWizardPortugese().AcceptLicense, QStringLiteral("Aceito"));
    QCOMPARE(languages_[10]->RestartButton, QStringLiteral("Käynnistä uudelleen"));
    QCOMPARE(TWebUpdateWizardEnglish().RestartButton, QStringLiteral("Restart"));
}

void TestUpdateWizard::textsOfEnglishAndPortuguese_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("portuguese");
    // One row for each of the 28 names that languageObjects counts. A new text needs a row here as
    // well, or its wording goes unchecked.
    const char* rows[][3] = {
        {"Welcome", "Press start to start checking for available application updates ...", "Clique iniciar para verificar se há novas actualizações..."},
        {"StartButton", "Start", "Iniciar"},
        {"NextButton", "Next", "Próximo"},
        {"ExitButton", "Exit", "Sair"},
        {"RestartButton", "Restart", "Reiniciar"},
        {"CancelButton", "Cancel", "Cancelar"},
        {"GetUpdateButton", "Get update", "Obter actualização"},
        {"FailedDownload", "Failed to download updates", "Falha no download da actualização"},
        {"NewVersionFound", "New version found", "Nova versão encontrada"},
        {"NewVersion", "New version", "Nova versão"},
        {"NoNewVersionAvail", "No new version available.", "Não há novas versões disponíveis."},
        {"NewVersionAvail", "New version available.", "Nova versão disponível."},
        {"CurrentVersion", "Current version", "Versão atual"},
        {"NoFilesFound", "No files found for update", "Nenhum ficheiro encontrado para a actualização"},
        {"NoUpdateOnServer", "No update found on server ...", "Nenhuma actualização encontrada no servidor..."},
        {"CannotConnect", "Could not connect to update server or", "Não foi possível ligar ao servidor de actualização ou"},
        {"WhatsNew", "What's new", "O que há de novo"},
        {"License", "License agreement", "Contrato de licença"},
        {"AcceptLicense", "I accept", "Aceito"},
        {"NotAcceptLicense", "I do not accept", "Não aceito"},
        {"ComponentsAvail", "Available application components", "Componentes da aplicação disponíveis"},
        {"DownloadingFiles", "Downloading files", "Fazendo o download dos ficheiros"},
        {"CurrentProgress", "Current file progress", "Progresso do ficheiro atual"},
        {"TotalProgress", "Total file progress", "Progresso total"},
        {"UpdateComplete", "Update completed ...", "Actualização concluída..."},
        {"RestartInfo", "Press restart to start the updated application.", "Clique reiniciar para iniciar a aplicação actualizada."},
        {"WhatsNewPopup", "View in Notepad", "Exibir no Notepad"},
        {"LicensePopup", "View in Notepad", "Exibir no Notepad"},
    };
    // The property name doubles as the row name, so a failure names the text. The literals hold
    // accented letters, hence fromUtf8.
    for (const auto& r : rows)
        QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]);
}

void TestUpdateWizard::textsOfEnglishAndPortuguese()
{
    QFETCH(QString, name);
    QFETCH(QString, english);
    QFETCH(QString, portuguese);
    QCOMPARE(languages_[3]->property(name.toLatin1()).toString(), english);
    QCOMPARE(languages_[1]->property(name.toLatin1()).toString(), portuguese);
}

void TestUpdateWizard::pagesInOrder_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("whatsNew");
    QTest::addColumn<QString>("caption");
    QTest::newRow("English") << 3 << "EN" << "More puzzles." << "Program Update";
    QTest::newRow("Portuguese") << 1 << "PT" << "Mais puzzles." << "Actualização do programa";
}

// Walks the whole wizard once per language with an update that leaves the executable alone, so the
// files are installed without a restart.
void TestUpdateWizard::pagesInOrder()
{
    QFETCH(int, language);
    QFETCH(QString, code);
    QFETCH(QString, whatsNew);
    QFETCH(QString, caption);
    prepare(fullUpdate());
    wizard_->Caption = caption;
    // As the game shows it: under its own style sheet.
    qApp->setStyleSheet(StyleSheetOf(QStringLiteral("Cyan Dusk")));
    // The style sheet belongs to the whole application. A failed check returns from the test
    // early, and the guard still clears it for the tests that follow.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    const TWebUpdateWizardLanguage& t = *languages_[language];
    wizard_->Language = languages_[language];
    wu_->LanguageID = code;
    QString viewed;
    // The pop-up action of a text page hands a file path to this function. Reading the file here,
    // instead of opening a viewer, lets the test compare what the player would have seen.
    TWebUpdateWizard::OpenTextFile() = [&](const QString& path) { viewed = QString::fromUtf8(ReadAll(path)); };
    // The row's name starts the picture's file name, as in English-1-start.png, so the two
    // languages do not overwrite each other's pictures.
    const QString lang = QString::fromLatin1(QTest::currentDataTag());

    run([&](W* w) {
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->currentPage()->title(), caption);
        QCOMPARE(w->currentId(), int(W::pgStart));
        QCOMPARE(w->lblWelcome->text(), t.Welcome);
        QCOMPARE(button(w, QWizard::NextButton)->text(), t.StartButton);
        QCOMPARE(button(w, QWizard::CancelButton)->text(), t.CancelButton);
        QVERIFY(!button(w, QWizard::BackButton)->isVisible());
        shot(w, lang + QStringLiteral("-1-start"));
        click(w, QWizard::NextButton);

        QCOMPARE(w->currentId(), int(W::pgNewVersion));
        QCOMPARE(w->currentPage()->title(), t.NewVersionFound);
        QCOMPARE(w->lblNewVersionAvail->text(), t.NewVersionAvail);
        // This test sets neither the versions nor the release time: they are what the support
        // classes give a new update and its component.
        QCOMPARE(w->lblCurrentVersion->text(), t.CurrentVersion + QStringLiteral(": 1.0.0.0"));
        QCOMPARE(w->lblNewVersion->text(), t.NewVersion + QStringLiteral(": 2.0.0.0  (21/12/2026 14:30)"));
        QCOMPARE(button(w, QWizard::NextButton)->text(), t.NextButton);
        shot(w, lang + QStringLiteral("-2-newversion"));
        click(w, QWizard::NextButton);

        QCOMPARE(w->currentId(), int(W::pgWhatsNew));
        QCOMPARE(w->currentPage()->title(), t.WhatsNew);
        QCOMPARE(w->memWhatsNew->toPlainText(), whatsNew);
        QCOMPARE(w->memWhatsNew->actions().size(), 1);
        QCOMPARE(w->memWhatsNew->actions().first()->text(), t.WhatsNewPopup);
        // The action runs before trigger returns, so viewed is filled for the next line.
        w->memWhatsNew->actions().first()->trigger();
        QCOMPARE(viewed, whatsNew);
        shot(w, lang + QStringLiteral("-3-whatsnew"));
        click(w, QWizard::NextButton);

        // The licence: Next only after "I accept".
        QCOMPARE(w->currentId(), int(W::pgLicense));
        QCOMPARE(w->currentPage()->title(), t.License);
        QCOMPARE(w->rbAccept->text(), t.AcceptLicense);
        QCOMPARE(w->rbNotAccept->text(), t.NotAcceptLicense);
        QCOMPARE(w->memLicense->actions().first()->text(), t.LicensePopup);
        // The page opens on refusal, so the player has to act before Next becomes available.
        QVERIFY(w->rbNotAccept->isChecked());
        QVERIFY(!button(w, QWizard::NextButton)->isEnabled());
        // Sent directly, because click insists on an enabled button. A disabled button ignores the
        // mouse, so the page must stay.
        QTest::mouseClick(button(w, QWizard::NextButton), Qt::LeftButton);
        QCOMPARE(w->currentId(), int(W::pgLicense));
        shot(w, lang + QStringLiteral("-4-license"));
        choose(w->rbAccept);
        QVERIFY(button(w, QWizard::NextButton)->isEnabled());
        // Accepting can be taken back: Next has to follow each change of the choice, not just the
        // first.
        choose(w->rbNotAccept);
        QVERIFY(!button(w, QWizard::NextButton)->isEnabled());
        choose(w->rbAccept);
        click(w, QWizard::NextButton);

        QCOMPARE(w->currentId(), int(W::pgComponents));
        QCOMPARE(w->currentPage()->title(), t.ComponentsAvail);
        QCOMPARE(w->lstComponents->count(), 2);
        // Only the start is compared, since the entry may go on after the file name. With a
        // description it reads "Puzzle data - data.txt", without one just the path.
        QVERIFY(w->lstComponents->item(0)->text().startsWith(QStringLiteral("Puzzle data - data.txt")));
        QVERIFY(w->lstComponents->item(1)->text().startsWith(QStringLiteral("more/levels.txt")));
        QCOMPARE(button(w, QWizard::NextButton)->text(), t.GetUpdateButton);
        shot(w, lang + QStringLiteral("-5-components"));
        click(w, QWizard::NextButton);

        // The click has to return with the download page still showing. The waiting below turns
        // the events that let the download finish, so the captions are checked first.
        QCOMPARE(w->currentId(), int(W::pgDownload));
        QCOMPARE(w->currentPage()->title(), t.DownloadingFiles);
        QCOMPARE(w->lblCurrentProgress->text(), t.CurrentProgress);
        QCOMPARE(w->lblTotalProgress->text(), t.TotalProgress);
        QTRY_COMPARE_WITH_TIMEOUT(w->currentId(), int(W::pgComplete), 15000);

        // Nothing to restart: installed in place, one button to leave.
        QCOMPARE(w->currentPage()->title(), t.UpdateComplete);
        QVERIFY(!w->lblRestartInfo->isVisible());
        QCOMPARE(button(w, QWizard::FinishButton)->text(), t.ExitButton);
        QVERIFY(!button(w, QWizard::CancelButton)->isVisible());
        // Already installed before the Exit button is clicked; that button only closes the window.
        QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("new data"));
        shot(w, lang + QStringLiteral("-7-complete"));
        click(w, QWizard::FinishButton);
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(shown_, 1);
    QCOMPARE(ReadAll(program_ + QStringLiteral("/more/levels.txt")).size(), 300000);
    QCOMPARE(terminated_, 0);
    // The texts of the wizard's language were asked for.
    QVERIFY(server_->requests().contains(QStringLiteral("/wuTovikSudoku/whatsnew") + code + QStringLiteral(".txt")));
    QVERIFY(server_->requests().contains(QStringLiteral("/wuTovikSudoku/license") + code + QStringLiteral(".txt")));
    // The run left the program folder the current directory.
    QCOMPARE(QDir::currentPath(), QFileInfo(program_).canonicalFilePath());
}

void TestUpdateWizard::pagesWithoutTexts()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    prepare(u);
    // The drive stops at the components without asking for the download. run then closes the
    // window, and the old data.txt must still be there.
    run([&](W* w) {
        click(w, QWizard::NextButton);
        QCOMPARE(w->currentId(), int(W::pgNewVersion));
        click(w, QWizard::NextButton);
        QCOMPARE(w->currentId(), int(W::pgComponents)); // no what's new, no licence
    });
    QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("old data"));

    // A licence on offer that does not arrive intact is not skipped.
    SignedUpdate v;
    v.addFile(QStringLiteral("data.txt"), "new data");
    offerText(v, v.info.License, QStringLiteral("license.txt"), QStringLiteral("EN"), "You may play.");
    prepare(v);
    // Replaced after publishing: the description still holds the size and digest of the 13 bytes
    // of "You may play.", while the server now sends 12 other bytes.
    server_->set(QStringLiteral("/wuTovikSudoku/licenseEN.txt"), "You may not.");
    run([&](W* w) {
        click(w, QWizard::NextButton);
        click(w, QWizard::NextButton);
        // The second click must not leave this page. The failure takes the place of the new
        // version line, and Cancel becomes Exit.
        QCOMPARE(w->currentId(), int(W::pgNewVersion));
        QCOMPARE(w->lblNewVersionAvail->text(), languages_[3]->FailedDownload);
        QCOMPARE(button(w, QWizard::CancelButton)->text(), languages_[3]->ExitButton);
    });
}

// First records the bars during a real download, then emits the component's signals by hand to
// check the arithmetic on exact values.
void TestUpdateWizard::progressFollowsTheSignals()
{
    prepare(fullUpdate());
    QList<int> total, current;
    std::pair<QList<int>, QList<int>> recorded;
    QStringList files;
    run([&](W* w) {
        // valueChanged comes only when a bar really changes, so the lists hold no repeated
        // neighbours. Both connections are made before the download starts, or its first steps
        // would be missed.
        connect(w->pbTotal, &QProgressBar::valueChanged, w, [&](int v) { total.append(v); });
        connect(w->pbCurrent, &QProgressBar::valueChanged, w, [&](int v) { current.append(v); });
        toComponents(w);
        // Slots run in the order they were connected, so the label already shows the new file only
        // if the wizard's own slot was connected earlier.
        connect(wu_.get(), &TWebUpdate::FileProgress, w, [&, w] { files.append(w->lblFileName->text()); });
        click(w, QWizard::NextButton);
        QTRY_COMPARE_WITH_TIMEOUT(w->currentId(), int(W::pgComplete), 15000);
        QCOMPARE(w->pbTotal->value(), 1000);
        QCOMPARE(w->pbCurrent->value(), 1000);
        // Copied before the signals emitted by hand below, which move the bars backwards and would
        // spoil the checks on order.
        recorded = {total, current};

        // The bars show thousandths of what the signals report.
        emit wu_->FileProgress(QStringLiteral("x.txt"), 50, 200);
        emit wu_->TotalProgress(3, 4);
        QCOMPARE(w->pbCurrent->value(), 250);
        QCOMPARE(w->pbTotal->value(), 750);
        QCOMPARE(w->lblFileName->text(), QStringLiteral("x.txt"));
        // An empty file counts as done: 0 of 0 fills the bar and must not divide by zero.
        emit wu_->FileProgress(QStringLiteral("empty.txt"), 0, 0);
        QCOMPARE(w->pbCurrent->value(), 1000);
        // Both numbers are beyond 32 bits, while a progress bar holds an int. The ratio has to be
        // worked out in 64 bits: 5 of 10 gives 500.
        emit wu_->TotalProgress(qint64(5) << 32, qint64(10) << 32);
        QCOMPARE(w->pbTotal->value(), 500);
    });
    const auto& [totals, currents] = recorded;
    QVERIFY(!totals.isEmpty() && !currents.isEmpty());
    // The total may only grow over both files, end full and show at least one value in between. A
    // bar that jumped from 0 to 1000 would fail.
    QVERIFY(std::is_sorted(totals.begin(), totals.end()));
    QCOMPARE(totals.last(), 1000);
    QVERIFY(std::any_of(totals.begin(), totals.end(), [](int v) { return v > 0 && v < 1000; }));
    // The second file starts its own bar from the beginning.
    const qsizetype firstDone = currents.indexOf(1000);
    QVERIFY(firstDone >= 0);
    QVERIFY(currents.indexOf(0, firstDone) > firstDone);
    QCOMPARE(currents.last(), 1000);
    QVERIFY(files.contains(QStringLiteral("data.txt")));
    QVERIFY(files.contains(QStringLiteral("more/levels.txt")));
}

// The component is changed while the window is open, so each click on Start has to check with the
// current version and address rather than with an earlier result.
void TestUpdateWizard::checkFailureStaysOnStart()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    prepare(u);
    const TWebUpdateWizardLanguage& t = *languages_[3];
    run([&](W* w) {
        // Nothing newer on the server.
        wu_->CurrentVersion = QStringLiteral("2.0.0.0");
        // The running version now equals the one on offer. An equal version is not a newer one.
        click(w, QWizard::NextButton);
        QCOMPARE(w->currentId(), int(W::pgStart));
        QCOMPARE(w->lblCheckResult->text(), t.NoNewVersionAvail);
        QCOMPARE(button(w, QWizard::CancelButton)->text(), t.ExitButton);

        // The server gone.
        wu_->URL.setPort(ClosedLoopbackPort());
        click(w, QWizard::NextButton);
        QCOMPARE(w->currentId(), int(W::pgStart));
        // The first text ends in "or" and the second completes it on the next line, so the label
        // needs both, in this order.
        QCOMPARE(w->lblCheckResult->text(), t.CannotConnect + u'\n' + t.NoUpdateOnServer);
        shot(w, QStringLiteral("English-1-cannot-connect"));

        // Back again: Start tries anew.
        wu_->URL = server_->url();
        wu_->CurrentVersion = QStringLiteral("1.0.0.0");
        click(w, QWizard::NextButton);
        QCOMPARE(w->currentId(), int(W::pgNewVersion));
        click(w, QWizard::CancelButton);
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("old data"));
    // Cancelled, and still the program folder is the current directory.
    QCOMPARE(QDir::currentPath(), QFileInfo(program_).canonicalFilePath());
}

void TestUpdateWizard::failedDownloadInstallsNothing_data()
{
    QTest::addColumn<bool>("sharedFolder");
    QTest::newRow("file fails its check") << false;
    // Never downloaded into or installed: others could change it meanwhile.
    QTest::newRow("program folder others may write") << true;
}

void TestUpdateWizard::failedDownloadInstallsNothing()
{
    QFETCH(bool, sharedFolder);
    SignedUpdate u = fullUpdate();
    prepare(u);
    // Either fault is set after prepare, so the check for a new version succeeds and the failure
    // comes only with the download. The wrong file has the right length of 300000 bytes, so its
    // digest alone gives it away.
    if (sharedFolder)
        QFile::setPermissions(program_, QFile::permissions(program_) | QFile::WriteGroup);
    else
        server_->set(QStringLiteral("/wuTovikSudoku/more/levels.txt"), QByteArray(300000, 'X'));
    // Taken after the fault is set, so it describes the folder as the wizard finds it.
    const auto before = snapshot(program_);
    const TWebUpdateWizardLanguage& t = *languages_[3];
    run([&](W* w) {
        toComponents(w);
        click(w, QWizard::NextButton);
        // The failure is reported on the download page itself. Next stays disabled there, which
        // leaves Exit as the only way on.
        QTRY_COMPARE_WITH_TIMEOUT(w->lblDownloadResult->text(), t.FailedDownload, 15000);
        QCOMPARE(w->currentId(), int(W::pgDownload));
        QVERIFY(!button(w, QWizard::NextButton)->isEnabled());
        QCOMPARE(button(w, QWizard::CancelButton)->text(), t.ExitButton);
        if (!sharedFolder)
            shot(w, QStringLiteral("English-6-failed"));
        click(w, QWizard::CancelButton);
        QVERIFY(!w->isVisible());
    });
    QCOMPARE(snapshot(program_), before);
    // Takes back the group's write permission before the component is asked again.
    QFile::setPermissions(program_, QFile::permissions(program_) & ~QFile::WriteGroup);
    // Nothing of it stays: the next check offers the version again.
    QVERIFY(wu_->NewVersionAvailable(false));
}

void TestUpdateWizard::cancelDuringDownload()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    prepare(u);
    // The silent server takes the request and sends no answer, so the download is sure to be still
    // waiting when the click comes.
    server_->set(QStringLiteral("/wuTovikSudoku/data.txt"), UpdateServer::Route{200, {}, UpdateServer::Behaviour::Silent});
    const auto before = snapshot(program_);
    QElapsedTimer clock;
    run([&](W* w) {
        toComponents(w);
        // The download waits for the server in its own loop: the player's
        // click comes while it does.
        bool wasBusy = false;
        // Started before the click on Next, and delivered while the download waits. Whether the
        // wizard was busy is only noted here and checked once the window has closed.
        QTimer::singleShot(500, w, [&, w] {
            wasBusy = w->Busy() && !button(w, QWizard::NextButton)->isEnabled();
            clock.start();
            click(w, QWizard::CancelButton); // the download ends, then the window
        });
        click(w, QWizard::NextButton);
        QCOMPARE(w->currentId(), int(W::pgDownload));
        // Cancel first ends the download and the window closes after that, so the test waits for
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 5000);
        QVERIFY(wasBusy);
    });
    // Measured from the click until run has returned. A cancel that merely waited for a time-out
    // of several seconds would fail.
    QVERIFY(clock.elapsed() < 3000);
    QCOMPARE(snapshot(program_), before);
    QCOMPARE(terminated_, 0);
}

void TestUpdateWizard::restartHandsOverToTheUpdater()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("TovikSudoku"), kNewGame);
    u.addFile(QStringLiteral("data.txt"), "new data");
    // This is what makes the wizard stage the files and offer Restart instead of installing them
    // in place.
    u.info.ReplacesExecutable = true;
    prepare(u);
    // The running game: ends when told to.
    QProcess game;
    game.setWorkingDirectory(program_);
    game.start(program_ + QStringLiteral("/TovikSudoku"), {});
    QVERIFY(game.waitForStarted(5000));
    // The process is the waiting script, not this test program. It ends only when Terminate writes
    // it a line.
    wu_->GamePid = game.processId();
    // As in the game: the message loops end (the wizard's among them).
    wu_->Terminate = [&] { ++terminated_; game.write("quit\n"); TerminateApplication(); };
    int asked = 0;
    // Counts and refuses: if the question were asked after all, the restart would be declined and
    // the count below would be wrong.
    wu_->ConfirmRestart = [&] { ++asked; return false; };
    const TWebUpdateWizardLanguage& t = *languages_[1];
    wizard_->Language = languages_[1];

    const auto drive = [&](W* w) {
        toComponents(w);
        click(w, QWizard::NextButton);
        QTRY_COMPARE_WITH_TIMEOUT(w->currentId(), int(W::pgComplete), 15000);
        // Staged, not yet installed: the restart does that.
        QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("old data"));
        QVERIFY(w->lblRestartInfo->isVisible());
        QCOMPARE(w->lblRestartInfo->text(), t.RestartInfo);
        QCOMPARE(button(w, QWizard::FinishButton)->text(), t.RestartButton);
        QCOMPARE(button(w, QWizard::CancelButton)->text(), t.CancelButton);
        shot(w, QStringLiteral("Portuguese-7-restart"));
        click(w, QWizard::FinishButton);
        QVERIFY(!w->isVisible());
    };
    // From the message loop, as the game runs the command: the restart
    // ends every loop, this one too.
    QTimer::singleShot(0, this, [&] { run(drive); });
    QTimer never; // should the restart never come
    never.setSingleShot(true);
    connect(&never, &QTimer::timeout, qApp, &QCoreApplication::quit);
    never.start(60000);
    QApplication::exec();
    // A single-shot timer is no longer active once it has fired. Still active means the restart
    // ended the loop, not the 60 seconds.
    QVERIFY(never.isActive());
    QCOMPARE(terminated_, 1);
    QVERIFY(TerminationAsked());
    QCOMPARE(asked, 0); // the Restart button was the answer
    QVERIFY(wu_->RestartPending());
    // Another process does the installing, so its result is waited for. The new game writes this
    // log, so the files checked next were replaced before it started.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(program_ + QStringLiteral("/starts.log")), QByteArray("new\n"), 15000);
    QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("new data"));
    QCOMPARE(ReadAll(program_ + QStringLiteral("/TovikSudoku")), kNewGame);
}

namespace {

// RunWebUpdate hands out no pointer to its window, so it is looked up by object name. The result
// is null while there is none, and callers test for that before asking whether it is visible.
QWidget* progressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("WebUpdateProgress"))
            return w;
    return nullptr;
}

} // namespace

// Runs the same component twice, first declined and then accepted. Declining must leave it able to
// offer and fetch the same update again.
void TestUpdateWizard::updateRunAsksBeforeTheRestart()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("TovikSudoku"), kNewGame);
    u.addFile(QStringLiteral("data.txt"), "new data");
    u.info.ReplacesExecutable = true;
    prepare(u);
    const TWebUpdateWizardLanguage& t = *languages_[3];
    bool progressShown = false;
    // RunWebUpdate returns only when it is finished, so the window is looked for from a signal
    // during the download. Once seen, the flag stays set.
    connect(wu_.get(), &TWebUpdate::FileProgress, this, [&] {
        progressShown = progressShown || (progressWindow() && progressWindow()->isVisible());
    });
    const auto before = snapshot(program_);

    // Declined: nothing is installed, nothing ends, nothing to report.
    ScriptedDialogs dialogs;
    // Meant for the first question only. The second run has no scripted answer and must get the
    // default, Ok, which is the restart.
    dialogs.answer(DialogButton::Cancel);
    RunWebUpdate(*wu_, t, QStringLiteral("Program Update"), nullptr);
    QCOMPARE(dialogs.shown().size(), 1);
    const DialogRequest& q = dialogs.shown().first();
    QCOMPARE(q.caption, QStringLiteral("Program Update"));
    QCOMPARE(q.text, t.UpdateComplete + QStringLiteral("\r\r") + t.RestartInfo);
    QCOMPARE(q.buttons, QList<DialogButton>({DialogButton::Ok, DialogButton::Cancel}));
    // The titles go with the buttons by position: Ok reads Restart and Cancel keeps its own word.
    QCOMPARE(q.buttonTitles, QStringList({t.RestartButton, t.CancelButton}));
    QCOMPARE(q.defaultButton, DialogButton::Ok);
    QVERIFY(progressShown);
    QVERIFY(!progressWindow() || !progressWindow()->isVisible());
    QCOMPARE(terminated_, 0);
    QCOMPARE(snapshot(program_), before);

    // Accepted: handed to the updater, the game told to end once.
    QProcess game;
    game.setWorkingDirectory(program_);
    game.start(program_ + QStringLiteral("/TovikSudoku"), {});
    QVERIFY(game.waitForStarted(5000));
    wu_->GamePid = game.processId();
    // Only the script is told to end. No message loop of this process has to stop here, so
    // TerminateApplication is not called and the later tests can still use the network.
    wu_->Terminate = [&] { ++terminated_; game.write("quit\n"); };
    RunWebUpdate(*wu_, t, QStringLiteral("Program Update"), nullptr);
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(terminated_, 1);
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(program_ + QStringLiteral("/starts.log")), QByteArray("new\n"), 15000);
    QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("new data"));
}

void TestUpdateWizard::updateRunReportsAFailure()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    prepare(u);
    // As long as "new data", 8 bytes each, so the digest has to find the difference.
    server_->set(QStringLiteral("/wuTovikSudoku/data.txt"), "bad data");
    const auto before = snapshot(program_);
    ScriptedDialogs dialogs;
    RunWebUpdate(*wu_, *languages_[1], QStringLiteral("Actualização do programa"), nullptr);
    QCOMPARE(dialogs.shown().size(), 1);
    QCOMPARE(dialogs.shown().first().caption, QStringLiteral("Actualização do programa"));
    QCOMPARE(dialogs.shown().first().text, languages_[1]->FailedDownload);
    QCOMPARE(dialogs.shown().first().buttons, QList<DialogButton>({DialogButton::Ok}));
    QCOMPARE(snapshot(program_), before);

    // Gone from the server meanwhile: said so too.
    wu_->URL.setPort(ClosedLoopbackPort());
    // The same component again, now with no server behind its address. The list of dialogs goes on
    // growing, so this message is the second and last.
    RunWebUpdate(*wu_, *languages_[1], QStringLiteral("Actualização do programa"), nullptr);
    QCOMPARE(dialogs.shown().size(), 2);
    QCOMPARE(dialogs.shown().last().text, languages_[1]->CannotConnect + u'\n' + languages_[1]->NoUpdateOnServer);
}

void TestUpdateWizard::updateRunCancelledFromItsWindow()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    prepare(u);
    server_->set(QStringLiteral("/wuTovikSudoku/data.txt"), UpdateServer::Route{200, {}, UpdateServer::Behaviour::Silent});
    // The window shows with the first file, before its bytes arrive.
    QElapsedTimer clock;
    // Set before RunWebUpdate, which blocks, and delivered by the events it handles while waiting
    // for the silent server.
    QTimer::singleShot(500, this, [&] {
        QWidget* w = progressWindow();
        QVERIFY(w && w->isVisible());
        // Started only after the window was found. If that check fails, the clock stays invalid
        // and the test fails below instead of passing without a click.
        clock.start();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("btnCancel")), Qt::LeftButton);
    });
    ScriptedDialogs dialogs;
    const auto before = snapshot(program_);
    RunWebUpdate(*wu_, *languages_[3], QStringLiteral("Program Update"), nullptr);
    QVERIFY(clock.isValid() && clock.elapsed() < 3000);
    QVERIFY(dialogs.shown().isEmpty()); // the player's own cancel is not reported
    QCOMPARE(snapshot(program_), before);
}

// The generated main creates the QApplication that the windows, the style sheet and the modal
// loops need.
QTEST_MAIN(TestUpdateWizard)
#include "test_updatewizard.moc"
