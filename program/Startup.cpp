#include "program/Startup.h"

#include "files/CryptFile.h"
#include "files/DataFolder.h"
#include "files/Passphrases.h"
#include "files/WorkFolder.h"
#include "forms/MainWindow.h"
#include "forms/TestAutoPlay.h"
#include "forms/TestWindowHooks.h"
#include "forms/udlgBegin.h"
#include "forms/udlgDM.h"
#include "platform/DialogService.h"
#include "platform/Environment.h"
#include "platform/Exceptions.h"
#include "platform/NamedMutex.h"
#include "platform/StyleManager.h"
#include "platform/Termination.h"
#include "platform/TestHooks.h"
#include "program/DataFolderLock.h"
#include "program/LevelArchive.h"
#include "program/Log.h"
#include "program/Recovery.h"
#include "program/uCreateMutex.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace tovik {

namespace {

const QString kCaption = QStringLiteral("TovikSudoku");

// The start-up warning of one missing protected file.
struct Warning {
    const char* title;
    const char* text;
    const char* expandCaption;
    const char* expandedText;
    const char* plainText; // message box without visual styles; nullptr: none
};

// In the order of kFilePairs.
const Warning kWarnings[6] = {
    {"Attention", "File 'Tovik.ini' was not founded on computer.\rPlease, do not change nor delete the file!",
     "More Information", "The default settings will be used.\rThe file will be created when you close the program.",
     nullptr},
    {"Warning", "File 'Sets.dll' was not founded on computer.", "Additional Information",
     "Options for printing and scores will be limited.\rContact the author to replace the missing file.", nullptr},
    {"Warning", "File 'Easy.dll' was not founded on computer.", "Additional Information",
     "You will not be able to play the puzzles of level Easy.\rContact the author to replace the missing file.",
     "File 'easy.dll' was not founded on computer."},
    {"Warning", "File 'evil.dll' was not founded on computer.", "Additional Information",
     "You will not be able to play the puzzles of level Evil.\rContact the author to replace the missing file.",
     "File 'evil.dll' was not founded on computer."},
    {"Warning", "File 'hard.dll' was not founded on computer.", "Additional Information",
     "You will not be able to play the puzzles of level Hard.\rContact the author to replace the missing file.",
     "File 'hard.dll' was not founded on computer."},
    {"Warning", "File 'medium.dll' was not founded on computer.", "Additional Information",
     "You will not be able to play the puzzles of level Medium.\rContact the author to replace the missing file.",
     "File 'medium.dll' was not founded on computer."},
};

void ShowTaskDialog(const char* title, const char* text, const char* expandCaption, const char* expandedText)
{
    DialogRequest r;
    r.kind = DialogKind::TaskDialog;
    r.caption = kCaption;
    r.title = QString::fromUtf8(title);
    r.text = QString::fromUtf8(text);
    r.icon = DialogIcon::Warning;
    r.buttons = {DialogButton::Close};
    r.defaultButton = DialogButton::Close;
    r.expandCaption = QString::fromUtf8(expandCaption);
    r.expandedText = QString::fromUtf8(expandedText);
    DialogService::show(r);
}

void ShowMissingFileWarning(const Warning& w)
{
    if (VisualStylesActive()) {
        ShowTaskDialog(w.title, w.text, w.expandCaption, w.expandedText);
    } else if (w.plainText) {
        ShowPlainMessage(QStringLiteral("Information"), QString::fromUtf8(w.plainText), DialogIcon::Warning);
    }
}

// Linux has no hidden or system attribute; in their place the working folder
// is private to the user. One left over must be a real folder of the user
// (else FileError), and is cleared of anything planted in it.
void MakeWorkFolder()
{
    PrepareWorkFolder();
}

// Decrypts every protected file that is present; level archives are then
// unpacked into the working folder and deleted. Errors propagate; a level
// archive decrypted into the data folder never outlives its step.
void OpenProtectedFiles()
{
    const QString data = DataFolder();
    const QString work = WorkFolder();
    for (int i = 0; i < 6; ++i) {
        const FilePair& pair = kFilePairs[i];
        const QString source = data + QLatin1Char('/') + QLatin1String(pair.protectedName);
        const QString target = (pair.isLevelArchive ? data : work) + QLatin1Char('/') + QLatin1String(pair.clearName);
        if (!QFileInfo::exists(source)) {
            ShowMissingFileWarning(kWarnings[i]);
            continue;
        }
        RequireRealFolder(work);
        if (!pair.isLevelArchive) {
            CryptFile(source, target, QString::fromLatin1(pair.passphrase), false);
            continue;
        }
        try {
            CryptFile(source, target, QString::fromLatin1(pair.passphrase), false);
            ExtractZipFile(target, work, QLatin1String(pair.clearName));
        } catch (...) {
            QFile::remove(target);
            throw;
        }
        QFile::remove(target);
    }
}

void ShowErrorReport(const QString& text)
{
    DialogRequest r;
    r.kind = DialogKind::ErrorReport;
    r.caption = kCaption;
    r.text = text;
    r.icon = DialogIcon::Error;
    r.buttons = {DialogButton::Ok};
    r.defaultButton = DialogButton::Ok;
    DialogService::show(r);
}

// With visual styles, the task dialog of a second instance.
void RefuseSecondInstance()
{
    if (VisualStylesActive())
        ShowTaskDialog("Attention", "The program is already in use.", "Additional Information",
                       "Only one instance of the program is allowed at a time.\r"
                       "When the program is running, you have to close it and run it again.");
}

// Takes the data folder's lock. A game of another session holding it is
// refused like a second instance; a folder that cannot be locked ends the
// start with the error. Returns the exit code when the start ends here.
std::optional<int> LockDataFolder(std::unique_ptr<DataFolderLock>& lock)
{
    DataFolderLock::Outcome outcome;
    QString why;
    lock = DataFolderLock::Take(DataFolder(), &outcome, &why);
    if (outcome == DataFolderLock::Outcome::Taken)
        return std::nullopt;
    if (outcome == DataFolderLock::Outcome::HeldElsewhere) {
        // Seen as a second instance sees it, the guard's notice included.
        ShowGuardNotice();
        RefuseSecondInstance();
        return 0;
    }
    ShowErrorReport(QStringLiteral("Cannot lock the data folder \"%1\". %2").arg(DataFolder(), why));
    return 1;
}

// The message loop runs until the main window closes, whatever other
// windows remain.
class QuitWhenClosed : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            auto* w = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, qApp, [w = QPointer<QWidget>(w)] {
                if (!w || !w->isVisible())
                    QCoreApplication::quit();
            });
        }
        return false;
    }
};

// The end of the desktop session (logout, shutdown) or Ctrl+C in a terminal
// ends the game the way its Close command does: the settings and the sets
// database are written back and the working folder removed, instead of the
// process dying with the session's records unsaved. The signal only writes a
// byte into a pipe; the request itself runs in the event loop.
class TerminationRequests {
public:
    TerminationRequests()
    {
        if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        writeFd_ = fds_[1];
        notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            char drain[16];
            while (::read(fds_[0], drain, sizeof drain) > 0) {
            }
            requested_ = true;
            QCoreApplication::exit(0); // ends every running event loop
        });
        struct sigaction sa {};
        sa.sa_handler = &TerminationRequests::onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        // A signal ignored from the start (nohup) stays ignored.
        for (int i = 0; i < kCount; ++i) {
            ::sigaction(kSignals[i], nullptr, &previous_[i]);
            if (previous_[i].sa_handler != SIG_IGN)
                ::sigaction(kSignals[i], &sa, nullptr);
        }
    }
    ~TerminationRequests()
    {
        // The files are written back by now.
        if (fds_[0] >= 0)
            for (int i = 0; i < kCount; ++i)
                ::sigaction(kSignals[i], &previous_[i], nullptr);
        writeFd_ = -1;
        notifier_.reset();
        if (fds_[0] >= 0) {
            ::close(fds_[0]);
            ::close(fds_[1]);
        }
    }
    TerminationRequests(const TerminationRequests&) = delete;
    TerminationRequests& operator=(const TerminationRequests&) = delete;

    bool requested() const { return requested_; }

private:
    static constexpr int kCount = 3;
    static constexpr int kSignals[kCount] = {SIGTERM, SIGINT, SIGHUP};

    static void onSignal(int)
    {
        const int saved = errno;
        const char byte = 1;
        if (writeFd_ >= 0)
            (void)!::write(writeFd_, &byte, 1);
        errno = saved;
    }

    static inline volatile sig_atomic_t writeFd_ = -1;
    int fds_[2] = {-1, -1};
    struct sigaction previous_[kCount] {};
    std::unique_ptr<QSocketNotifier> notifier_;
    bool requested_ = false;
};

// The splash window's fixed time on screen, events flowing meanwhile; ends
// early if the application is told to quit.
void ShowSplash()
{
    auto* dlgBegin = new TdlgBegin(nullptr);
    dlgBegin->show();
    testhooks::Event("splash");
    QEventLoop wait;
    QTimer::singleShot(ScaledMs(6000), Qt::PreciseTimer, &wait, &QEventLoop::quit);
    wait.exec();
    delete dlgBegin;
    testhooks::Event("splash gone");
}

} // namespace

int ProgramMain()
{
    DataFolder(); // fixed once, for the whole run

    bool existed = false;
    QString refused;
    std::unique_ptr<NamedMutex> instance = NamedMutex::create(QStringLiteral("TovikSudoku"), true, &existed, &refused);
    if (!instance) {
        // No lock to be had is no second instance: say what the system refused.
        ShowErrorReport(refused);
        return 1;
    }
    if (existed) {
        RefuseSecondInstance();
        return 0;
    }

    // One game per data folder, from whatever session; then what a run that
    // died before its shut-down left in @.
    std::unique_ptr<DataFolderLock> folderLock;
    if (const std::optional<int> refused = LockDataFolder(folderLock))
        return *refused;
    if (const QString failed = RecoverLeftoverWorkFolder(); !failed.isEmpty()) {
        ShowErrorReport(failed);
        return 1;
    }

    TerminationRequests termination;
    try {
        MakeWorkFolder();
        OpenProtectedFiles();
    } catch (const std::exception& e) {
        // Nothing in @ is newer than the protected files yet: the clear
        // copies go before the player reads why.
        RemoveWorkFolder();
        ShowErrorReport(QString::fromUtf8(e.what()));
        return 1;
    }

    std::unique_ptr<TdlgDM> dm;
    std::unique_ptr<QMainWindow> mainWindow;
    try {
        QApplication::setApplicationName(kCaption);
        TrySetStyle(QStringLiteral("Cyan Dusk"));
        dm = std::make_unique<TdlgDM>();
        ShowSplash();
        mainWindow = CreateMainWindow();
        // Asked to end during the start (a signal, an update handed to its
        // installer): straight to the shut-down.
        if (!termination.requested() && !TerminationAsked()) {
            QuitWhenClosed quitWhenClosed;
            mainWindow->installEventFilter(&quitWhenClosed);
            mainWindow->show();
            QTimer::singleShot(0, mainWindow.get(), [&mainWindow] { TellAboutRecovery(*mainWindow); });
            testhooks::StartLoopHooks(*mainWindow);
            if (const int ms = testhooks::QuitAfterMs(); ms >= 0)
                QTimer::singleShot(ms, mainWindow.get(), &QWidget::close);
            testhooks::StartAutoPlay(*mainWindow);
            QApplication::exec();
            mainWindow->removeEventFilter(&quitWhenClosed);
        }
    } catch (...) {
        // Whatever escapes the run ends it quietly; shut-down follows.
        qCWarning(lcProgram) << "run ended by an error:" << CurrentExceptionText();
    }
    mainWindow.reset(); // saves the settings, writes the files back, removes @
    dm.reset();
    folderLock.reset();
    instance.reset();   // only now may another instance use the data folder
    return 0;
}

} // namespace tovik
