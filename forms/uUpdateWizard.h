#pragma once
// The update wizard: the steps of the update run one page at a time, in the
// texts of a language object.
#include "update/WebUpdate.h"

#include <QObject>
#include <QString>
#include <QWidget>
#include <QWizard>
#include <QWizardPage>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QTemporaryDir;

namespace tovik {

// The 28 texts of the wizard in one language. Each class starts with the
// texts of its own language (from the wizard's table, TWebUpdateWizard.tsv);
// an object may carry another language's texts (LoadTexts), and only the
// texts it holds decide what the wizard shows.
class TWebUpdateWizardLanguage : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Welcome MEMBER Welcome)
    Q_PROPERTY(QString StartButton MEMBER StartButton)
    Q_PROPERTY(QString NextButton MEMBER NextButton)
    Q_PROPERTY(QString ExitButton MEMBER ExitButton)
    Q_PROPERTY(QString RestartButton MEMBER RestartButton)
    Q_PROPERTY(QString CancelButton MEMBER CancelButton)
    Q_PROPERTY(QString GetUpdateButton MEMBER GetUpdateButton)
    Q_PROPERTY(QString FailedDownload MEMBER FailedDownload)
    Q_PROPERTY(QString NewVersionFound MEMBER NewVersionFound)
    Q_PROPERTY(QString NewVersion MEMBER NewVersion)
    Q_PROPERTY(QString NoNewVersionAvail MEMBER NoNewVersionAvail)
    Q_PROPERTY(QString NewVersionAvail MEMBER NewVersionAvail)
    Q_PROPERTY(QString CurrentVersion MEMBER CurrentVersion)
    Q_PROPERTY(QString NoFilesFound MEMBER NoFilesFound)
    Q_PROPERTY(QString NoUpdateOnServer MEMBER NoUpdateOnServer)
    Q_PROPERTY(QString CannotConnect MEMBER CannotConnect)
    Q_PROPERTY(QString WhatsNew MEMBER WhatsNew)
    Q_PROPERTY(QString License MEMBER License)
    Q_PROPERTY(QString AcceptLicense MEMBER AcceptLicense)
    Q_PROPERTY(QString NotAcceptLicense MEMBER NotAcceptLicense)
    Q_PROPERTY(QString ComponentsAvail MEMBER ComponentsAvail)
    Q_PROPERTY(QString DownloadingFiles MEMBER DownloadingFiles)
    Q_PROPERTY(QString CurrentProgress MEMBER CurrentProgress)
    Q_PROPERTY(QString TotalProgress MEMBER TotalProgress)
    Q_PROPERTY(QString UpdateComplete MEMBER UpdateComplete)
    Q_PROPERTY(QString RestartInfo MEMBER RestartInfo)
    Q_PROPERTY(QString WhatsNewPopup MEMBER WhatsNewPopup)
    Q_PROPERTY(QString LicensePopup MEMBER LicensePopup)
public:
    QString Welcome, StartButton, NextButton, ExitButton, RestartButton, CancelButton, GetUpdateButton;
    QString FailedDownload, NewVersionFound, NewVersion, NoNewVersionAvail, NewVersionAvail, CurrentVersion;
    QString NoFilesFound, NoUpdateOnServer, CannotConnect, WhatsNew, License, AcceptLicense, NotAcceptLicense;
    QString ComponentsAvail, DownloadingFiles, CurrentProgress, TotalProgress, UpdateComplete, RestartInfo;
    QString WhatsNewPopup, LicensePopup;

    // Every text := that of language 1..12 in the wizard's table.
    void LoadTexts(int language);
    // The names of the 28 texts, in the table's order.
    static QStringList TextNames();

protected:
    TWebUpdateWizardLanguage(int language, QObject* parent);
};

// One class per language that has its own; the Romanian and the Finnish
// objects are instances of the Portuguese and the English class.
class TWebUpdateWizardPortugese : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardPortugese(QObject* parent = nullptr) : TWebUpdateWizardLanguage(1, parent) {}
};
class TWebUpdateWizardGerman : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardGerman(QObject* parent = nullptr) : TWebUpdateWizardLanguage(2, parent) {}
};
class TWebUpdateWizardEnglish : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardEnglish(QObject* parent = nullptr) : TWebUpdateWizardLanguage(3, parent) {}
};
class TWebUpdateWizardSpanish : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardSpanish(QObject* parent = nullptr) : TWebUpdateWizardLanguage(4, parent) {}
};
class TWebUpdateWizardFrench : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardFrench(QObject* parent = nullptr) : TWebUpdateWizardLanguage(5, parent) {}
};
class TWebUpdateWizardItalian : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardItalian(QObject* parent = nullptr) : TWebUpdateWizardLanguage(6, parent) {}
};
class TWebUpdateWizardHungarian : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardHungarian(QObject* parent = nullptr) : TWebUpdateWizardLanguage(7, parent) {}
};
class TWebUpdateWizardPolish : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardPolish(QObject* parent = nullptr) : TWebUpdateWizardLanguage(8, parent) {}
};
class TWebUpdateWizardSwedish : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardSwedish(QObject* parent = nullptr) : TWebUpdateWizardLanguage(11, parent) {}
};
class TWebUpdateWizardTurkish : public TWebUpdateWizardLanguage {
    Q_OBJECT
public:
    explicit TWebUpdateWizardTurkish(QObject* parent = nullptr) : TWebUpdateWizardLanguage(12, parent) {}
};

// The twelve language objects of the main window, by language number 1..12
// (index 0 unused), made as children of owner and named after their
// languages (WebUpdateWizardPortugese ... WebUpdateWizardTurkish). The
// Romanian object is a Portuguese one and the Finnish object an English one,
// each carrying the texts of its own language.
std::array<TWebUpdateWizardLanguage*, 13> CreateWebUpdateWizardLanguages(QObject* owner);

// The language code of the update texts for language 1..12 ("PT" .. "TU");
// empty for any other number.
QString WebUpdateLanguageID(int language);

// The progress of a download: the current file and all files, in
// thousandths, as the update component reports them.
class TUpdateProgressPanel : public QWidget {
    Q_OBJECT
public:
    TUpdateProgressPanel(TWebUpdate* update, const TWebUpdateWizardLanguage& texts, QWidget* parent);
    void Reset();

    QLabel* lblCurrentProgress = nullptr;
    QLabel* lblFileName = nullptr;
    QProgressBar* pbCurrent = nullptr;
    QLabel* lblTotalProgress = nullptr;
    QProgressBar* pbTotal = nullptr;
};

// What the wizard and the update run say when a step fails.
QString WebUpdateFailureText(const TWebUpdateWizardLanguage& texts, TWebUpdate::TUpdateResult result);

// The update run (DoUpdate) as the player sees it: a progress window while
// files download (its Cancel ends the download), the question before the
// game ends for its restart (unless the update asks for none), and a report
// of a failure, in the given texts under caption.
void RunWebUpdate(TWebUpdate& update, const TWebUpdateWizardLanguage& texts, const QString& caption,
                  QWidget* parent);

// The wizard component: bound to an update component, shown by Execute in
// the texts of Language under Caption. Its window is made afresh for every
// run.
class TWebUpdateWizard : public QObject {
    Q_OBJECT
public:
    TWebUpdateWizard(TWebUpdate* update, QWidget* parent);
    ~TWebUpdateWizard() override;

    TWebUpdate* WebUpdate = nullptr;
    // Null: the Portuguese texts.
    TWebUpdateWizardLanguage* Language = nullptr;
    QString Caption = QStringLiteral("New version available");

    // Shows the wizard modally, through the dialog service as the custom
    // dialog "TWebUpdateWizard". InitPath: the program folder becomes the
    // current directory first.
    void Execute(bool InitPath);

    // Opens a text of the wizard (the what's new, the licence) in the
    // desktop's text viewer; tests replace it.
    static std::function<void(const QString& path)>& OpenTextFile();
    // Writes the text to a file of its own and opens it with OpenTextFile.
    void ViewInTextEditor(const QString& name, const QString& text);

private:
    TWebUpdateWizardLanguage* texts();

    QWidget* owner_;
    std::unique_ptr<TWebUpdateWizardLanguage> fallback_;
    std::unique_ptr<QTemporaryDir> viewed_;
};

// The wizard's window. Pages, in order: start, the new version found, what
// is new and the licence (each only when the update offers it), the
// components, the download, completion.
class TdlgWebUpdateWizard : public QWizard {
    Q_OBJECT
public:
    enum PageId { pgStart, pgNewVersion, pgWhatsNew, pgLicense, pgComponents, pgDownload, pgComplete };

    TdlgWebUpdateWizard(TWebUpdateWizard* component, const TWebUpdateWizardLanguage& texts, QWidget* parent = nullptr);

    int nextId() const override;
    // While a step runs, closing cancels it; the window closes when it has
    // ended.
    void reject() override;

    TWebUpdateWizard* Component;
    TWebUpdate* WebUpdate;
    const TWebUpdateWizardLanguage& Texts;

    // Start page
    QLabel* lblWelcome = nullptr;
    QLabel* lblCheckResult = nullptr;
    // New version page
    QLabel* lblNewVersionAvail = nullptr;
    QLabel* lblCurrentVersion = nullptr;
    QLabel* lblNewVersion = nullptr;
    // What's new and licence
    QPlainTextEdit* memWhatsNew = nullptr;
    QPlainTextEdit* memLicense = nullptr;
    QRadioButton* rbAccept = nullptr;
    QRadioButton* rbNotAccept = nullptr;
    // Components
    QListWidget* lstComponents = nullptr;
    // Download
    TUpdateProgressPanel* Progress = nullptr;
    QLabel* lblCurrentProgress = nullptr;
    QLabel* lblFileName = nullptr;
    QProgressBar* pbCurrent = nullptr;
    QLabel* lblTotalProgress = nullptr;
    QProgressBar* pbTotal = nullptr;
    QLabel* lblDownloadResult = nullptr;
    // Completion
    QLabel* lblRestartInfo = nullptr;

    // True while a step waits for the server.
    bool Busy() const { return busy_; }

private:
    friend class TUpdateWizardPage;
    bool check();
    bool fetchTexts();
    void download();
    bool restart();
    // Ends a step: false when the player closed the window meanwhile.
    bool stepEnded();
    void buildPages();
    // A read-only text on the page, with the menu item that opens it in the
    // desktop's text viewer.
    QPlainTextEdit* textView(QWizardPage* page, const char* name, const QString& popup, const QString& fileName);

    bool busy_ = false;
    // True once every file is downloaded and checked (and, when no restart
    // is needed, installed).
    bool downloaded_ = false;
    bool restartNeeded_ = false;
    bool closeRequested_ = false;
    QString whatsNew_;
    QString license_;
};

} // namespace tovik
