/*
 * Puts a TWebUpdate run on the screen in two ways: RunWebUpdate does it in one call with a
 * progress window and message boxes, while TWebUpdateWizard::Execute opens a wizard that goes page
 * by page. In the wizard, leaving the start, new-version and last pages runs check, fetchTexts and
 * restart, and entering the download page queues download. The first two and download mark
 * themselves with busy_ and finish in stepEnded, which also carries out a close requested
 * meanwhile. The fetched texts decide which pages nextId skips, and restartNeeded_ decides whether
 * installing waits for the last page.
 */
#include "uUpdateWizard.h"

#include "forms/Log.h"
#include "platform/DialogService.h"
#include "platform/LangTable.h"
#include "platform/Languages.h"
#include "platform/SecondaryWindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace tovik {

using Result = TWebUpdate::TUpdateResult;

namespace {

// Loaded on first use and kept for the rest of the process. Load errors are only logged, and the
// table that came back is used as it is.
const LangTable& wizardTable()
{
    static const LangTable table = [] {
        QStringList errors;
        LangTable t = LangTable::Load(QStringLiteral(":/translations/TWebUpdateWizard.tsv"), &errors);
        for (const QString& e : std::as_const(errors))
            qCWarning(lcForms) << "update wizard texts:" << e;
        return t;
    }();
    return table;
}

// A progress of received out of size bytes, in thousandths.
int permille(qint64 received, qint64 size)
{
    // With nothing to receive the bar counts as full, which also keeps a zero size out of the
    // division.
    if (size <= 0)
        return 1000;
    // Multiplying before dividing keeps the fraction: 512 of 2048 gives 250. More bytes than
    // announced stop at 1000.
    return static_cast<int>(std::clamp<qint64>(received * 1000 / size, 0, 1000));
}

QLabel* wrappedLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

} // namespace

// ---------------------------------------------------------------------------
// Language objects

TWebUpdateWizardLanguage::TWebUpdateWizardLanguage(int language, QObject* parent)
    : QObject(parent)
{
    LoadTexts(language);
}

// Starting at propertyOffset leaves out QObject's own objectName. The static meta-object is this
// class's, so an object of a derived language class yields the same list.
QStringList TWebUpdateWizardLanguage::TextNames()
{
    QStringList names;
    const QMetaObject& mo = staticMetaObject;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        names.append(QLatin1String(mo.property(i).name()));
    return names;
}

// Each property name doubles as the key of its table row. A name without a row keeps its present
// text, and a language number out of range changes nothing, so a second call replaces the texts of
// the first wherever the table has them.
void TWebUpdateWizardLanguage::LoadTexts(int language)
{
    if (language < 1 || language > kNumOfLanguages)
        return;
    for (const QString& name : TextNames())
        if (const LangEntry* row = wizardTable().Find(LangKind::String, name))
            setProperty(name.toLatin1().constData(), row->Value(language));
}

// The index is the language number, so slot 0 stays null. The objects belong to owner; with a null
// owner the caller has to delete them.
std::array<TWebUpdateWizardLanguage*, 13> CreateWebUpdateWizardLanguages(QObject* owner)
{
    std::array<TWebUpdateWizardLanguage*, 13> l{};
    l[1] = new TWebUpdateWizardPortugese(owner);
    l[2] = new TWebUpdateWizardGerman(owner);
    l[3] = new TWebUpdateWizardEnglish(owner);
    l[4] = new TWebUpdateWizardSpanish(owner);
    l[5] = new TWebUpdateWizardFrench(owner);
    l[6] = new TWebUpdateWizardItalian(owner);
    l[7] = new TWebUpdateWizardHungarian(owner);
    l[8] = new TWebUpdateWizardPolish(owner);
    l[9] = new TWebUpdateWizardPortugese(owner);
    // Slots 9 and 10 borrow the class of another language, so the texts its constructor set are
    // replaced by those of the slot's own number.
    l[9]->LoadTexts(9);
    l[10] = new TWebUpdateWizardEnglish(owner);
    l[10]->LoadTexts(10);
    l[11] = new TWebUpdateWizardSwedish(owner);
    l[12] = new TWebUpdateWizardTurkish(owner);
    // Every number in the list has to lie between 1 and 12: slot 0 holds no object and the array
    // ends at 12.
    for (const TLanguage& language : Languages())
        l[language.number]->setObjectName(language.wizardObject);
    return l;
}

// An unknown language number gives an empty ID.
QString WebUpdateLanguageID(int language)
{
    const TLanguage* l = LanguageByNumber(language);
    return l ? l->updateId : QString();
}

// ---------------------------------------------------------------------------
// Progress

TUpdateProgressPanel::TUpdateProgressPanel(TWebUpdate* update, const TWebUpdateWizardLanguage& t, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lblCurrentProgress = wrappedLabel(this, "lblCurrentProgress");
    lblCurrentProgress->setText(t.CurrentProgress);
    lblFileName = wrappedLabel(this, "lblFileName");
    pbCurrent = new QProgressBar(this);
    pbCurrent->setObjectName(QStringLiteral("pbCurrent"));
    lblTotalProgress = wrappedLabel(this, "lblTotalProgress");
    lblTotalProgress->setText(t.TotalProgress);
    pbTotal = new QProgressBar(this);
    pbTotal->setObjectName(QStringLiteral("pbTotal"));
    // Counting in thousandths keeps the values within the int range of a progress bar, however
    // large the download is.
    for (QProgressBar* bar : {pbCurrent, pbTotal})
        bar->setRange(0, 1000);
    for (QWidget* w : std::initializer_list<QWidget*>{lblCurrentProgress, lblFileName, pbCurrent, lblTotalProgress, pbTotal})
        layout->addWidget(w);
    Reset();
    // The panel is the receiver of both connections, so they end with it even if the update object
    // lives on.
    connect(update, &TWebUpdate::FileProgress, this, [this](const QString& name, qint64 received, qint64 size) {
        lblFileName->setText(name);
        pbCurrent->setValue(permille(received, size));
    });
    connect(update, &TWebUpdate::TotalProgress, this, [this](qint64 received, qint64 total) {
        pbTotal->setValue(permille(received, total));
    });
}

void TUpdateProgressPanel::Reset()
{
    pbCurrent->setValue(0);
    pbTotal->setValue(0);
    lblFileName->clear();
}

// Gives the message for a failed step. The default branch takes Ok and Cancelled as well, so a
// caller should sort those out first.
QString WebUpdateFailureText(const TWebUpdateWizardLanguage& t, Result r)
{
    switch (r) {
    // The text named NoUpdateOnServer is the second line of a connection failure; the result of
    // the same name shows NoNewVersionAvail instead.
    case Result::CannotConnect: return t.CannotConnect + QLatin1Char('\n') + t.NoUpdateOnServer;
    case Result::NoUpdateOnServer: return t.NoNewVersionAvail;
    case Result::NoFilesFound: return t.NoFilesFound;
    default: return t.FailedDownload;
    }
}

// The update run's own window: the progress of the download, and Cancel.
class TdlgWebUpdateProgress : public QDialog {
public:
    TdlgWebUpdateProgress(TWebUpdate* update, const TWebUpdateWizardLanguage& t, const QString& caption, QWidget* parent)
        : QDialog(parent)
        , update_(update)
    {
        setObjectName(QStringLiteral("WebUpdateProgress"));
        setWindowTitle(caption);
        auto* layout = new QVBoxLayout(this);
        auto* title = wrappedLabel(this, "lblDownloadingFiles");
        title->setText(t.DownloadingFiles);
        Panel = new TUpdateProgressPanel(update, t, this);
        auto* cancel = new QPushButton(t.CancelButton, this);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        layout->addWidget(title);
        layout->addWidget(Panel);
        layout->addWidget(cancel, 0, Qt::AlignRight);
        setMinimumWidth(420);
    }
    // The Cancel button, Esc and the close box all end up here. The window stays open and the
    // update is merely asked to stop; RunWebUpdate hides the window once DoUpdate has returned.
    void reject() override { update_->Cancel(); }
    TUpdateProgressPanel* Panel;

private:
    TWebUpdate* update_;
};

// Blocks until DoUpdate returns. A failure is only noted while the update runs and is reported
// after the progress window has been hidden, so the two do not overlap.
void RunWebUpdate(TWebUpdate& update, const TWebUpdateWizardLanguage& texts, const QString& caption, QWidget* parent)
{
    TdlgWebUpdateProgress progress(&update, texts, caption, parent);
    // Shown while files arrive, not while the server is asked.
    const QMetaObject::Connection showing = QObject::connect(&update, &TWebUpdate::FileProgress, &progress, [&progress] {
        // The signal repeats as data arrives, but the window needs showing only when it is hidden.
        if (!progress.isVisible())
            progress.show();
    });
    std::optional<Result> failed;
    // This connection has no receiver object that would end it, so it must be cut before failed
    // goes out of scope; otherwise a later failure would write to a dead local.
    const QMetaObject::Connection failure = QObject::connect(&update, &TWebUpdate::Failed, [&failed](Result r) { failed = r; });
    auto confirm = std::exchange(update.ConfirmRestart, [&] {
        progress.hide();
        DialogRequest r;
        r.kind = DialogKind::MessageBox;
        r.parent = parent;
        r.caption = caption;
        r.text = texts.UpdateComplete + QLatin1Char('\r') + QLatin1Char('\r') + texts.RestartInfo;
        r.icon = DialogIcon::Question;
        r.buttons = {DialogButton::Ok, DialogButton::Cancel};
        r.buttonTitles = {texts.RestartButton, texts.CancelButton};
        r.defaultButton = DialogButton::Ok;
        return DialogService::show(r).button == DialogButton::Ok;
    });
    update.DoUpdate();
    update.ConfirmRestart = std::move(confirm);
    QObject::disconnect(showing);
    QObject::disconnect(failure);
    progress.hide();
    // A cancel was the player's own: nothing to report.
    if (failed && *failed != Result::Cancelled) {
        DialogRequest r;
        r.kind = DialogKind::MessageBox;
        r.parent = parent;
        r.caption = caption;
        r.text = WebUpdateFailureText(texts, *failed);
        r.icon = DialogIcon::Warning;
        r.buttons = {DialogButton::Ok};
        r.defaultButton = DialogButton::Ok;
        DialogService::show(r);
    }
}

// ---------------------------------------------------------------------------
// The component

TWebUpdateWizard::TWebUpdateWizard(TWebUpdate* update, QWidget* parent)
    : QObject(parent)
    , WebUpdate(update)
    , owner_(parent)
{
    setObjectName(QStringLiteral("WebUpdateWizard"));
}

// Destroying viewed_ removes the temporary folder with the texts in it, so the component has to
// outlast any viewer still reading them.
TWebUpdateWizard::~TWebUpdateWizard() = default;

// Language takes precedence when set. Otherwise one Portuguese object is made on first need and
// kept, so the reference a wizard window holds stays good while the component lives.
TWebUpdateWizardLanguage* TWebUpdateWizard::texts()
{
    if (Language)
        return Language;
    if (!fallback_)
        fallback_ = std::make_unique<TWebUpdateWizardPortugese>();
    return fallback_.get();
}

// Does nothing without a TWebUpdate. The window lives on the stack of the run function and exec()
// blocks, so this and the texts stay in use until it closes. An empty DialogResult goes back: how
// the wizard ended is not passed on.
void TWebUpdateWizard::Execute(bool InitPath)
{
    if (!WebUpdate)
        return;
    if (InitPath)
        WebUpdate->InitPath();
    DialogRequest r;
    r.kind = DialogKind::Custom;
    r.name = QStringLiteral("TWebUpdateWizard");
    r.parent = owner_;
    r.caption = Caption;
    r.text = texts()->Welcome;
    r.run = [this](QWidget* parent) {
        TdlgWebUpdateWizard window(this, *texts(), parent);
        window.exec();
        return DialogResult{};
    };
    DialogService::show(r);
}

// Returns a reference to one function shared by the whole process, so assigning to it replaces the
// opener for every component. ViewInTextEditor skips an empty one.
std::function<void(const QString&)>& TWebUpdateWizard::OpenTextFile()
{
    static std::function<void(const QString&)> open = [](const QString& path) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            qCWarning(lcForms) << "no text viewer opened" << path;
    };
    return open;
}

void TWebUpdateWizard::ViewInTextEditor(const QString& name, const QString& text)
{
    // Kept for the run: the viewer may read the file after the wizard has closed.
    if (!viewed_)
        viewed_ = std::make_unique<QTemporaryDir>();
    if (!viewed_->isValid()) {
        qCWarning(lcForms) << "no temporary folder for" << name << "-" << viewed_->errorString();
        return;
    }
    // The name is the same on every call, so viewing a text again overwrites the earlier copy.
    QFile f(viewed_->filePath(name));
    // write() may only fill the buffer; the flush brings out a failure such as a full disk here,
    // before a viewer is started on a partial file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0 || !f.flush()) {
        qCWarning(lcForms) << "text not written for the viewer:" << f.fileName() << "-" << f.errorString();
        return;
    }
    f.close();
    if (OpenTextFile())
        OpenTextFile()(f.fileName());
}

// ---------------------------------------------------------------------------
// The window

class TUpdateWizardPage : public QWizardPage {
public:
    TUpdateWizardPage(TdlgWebUpdateWizard* wizard, int id)
        : wizard_(wizard)
        , id_(id)
    {
    }

    // QWizard enables Next or Finish by this answer and asks again when completeChanged is
    // emitted, which is what changed() is for. A failed download leaves downloaded_ false, so that
    // page cannot be passed.
    bool isComplete() const override
    {
        if (wizard_->busy_)
            return false;
        switch (id_) {
        case TdlgWebUpdateWizard::pgLicense: return wizard_->rbAccept->isChecked();
        case TdlgWebUpdateWizard::pgDownload: return wizard_->downloaded_;
        default: return true;
        }
    }

    // QWizard calls this when Next or Finish is pressed and stays on the page if it returns false.
    // The work is done before the page is left, so nextId already sees the texts that fetchTexts
    // brought.
    bool validatePage() override
    {
        switch (id_) {
        case TdlgWebUpdateWizard::pgStart: return wizard_->check();
        case TdlgWebUpdateWizard::pgNewVersion: return wizard_->fetchTexts();
        case TdlgWebUpdateWizard::pgComplete: return wizard_->restart();
        default: return true;
        }
    }

    void initializePage() override;
    void changed() { emit completeChanged(); }

private:
    TdlgWebUpdateWizard* wizard_;
    int id_;
};

// Runs as a page is entered, just before it shows. What it displays was fetched by the step that
// ended the previous page, so it cannot be filled in buildPages.
void TUpdateWizardPage::initializePage()
{
    TdlgWebUpdateWizard& w = *wizard_;
    const TWebUpdateWizardLanguage& t = w.Texts;
    switch (id_) {
    case TdlgWebUpdateWizard::pgNewVersion: {
        const auto& info = w.WebUpdate->Update();
        w.lblCurrentVersion->setText(t.CurrentVersion + QStringLiteral(": ") + w.WebUpdate->CurrentVersion);
        QString offered = t.NewVersion + QStringLiteral(": ") + w.WebUpdate->NewVersion();
        // The date is optional, and a time is shown only beside a valid date.
        if (info && info->Date.isValid())
            offered += QStringLiteral("  (") + info->Date.toString(QStringLiteral("dd/MM/yyyy"))
                       + (info->Time.isValid() ? QStringLiteral(" ") + info->Time.toString(QStringLiteral("hh:mm")) : QString())
                       + QStringLiteral(")");
        w.lblNewVersion->setText(offered);
        break;
    }
    case TdlgWebUpdateWizard::pgWhatsNew:
        w.memWhatsNew->setPlainText(w.whatsNew_);
        break;
    case TdlgWebUpdateWizard::pgLicense:
        w.memLicense->setPlainText(w.license_);
        // Entering the page withdraws any earlier acceptance, so Next stays disabled until the
        // player accepts.
        w.rbNotAccept->setChecked(true);
        break;
    case TdlgWebUpdateWizard::pgComponents: {
        w.lstComponents->clear();
        const QLocale locale;
        if (const auto& info = w.WebUpdate->Update())
            for (const TUpdateFile& f : info->Files) {
                // A file without a description is listed by its name alone; with the description
                // "Help" and the name "a.hlp" the entry starts "Help - a.hlp".
                const QString what = f.Description.isEmpty() ? f.Name : f.Description + QStringLiteral(" - ") + f.Name;
                w.lstComponents->addItem(what + QStringLiteral("  (") + locale.formattedDataSize(f.Size) + QStringLiteral(")"));
            }
        break;
    }
    case TdlgWebUpdateWizard::pgDownload:
        // Bars and message are cleared before the queued download starts. The timer is tied to the
        // window, so the call is dropped if the window is destroyed first.
        w.Progress->Reset();
        w.lblDownloadResult->clear();
        // Once the page shows.
        QTimer::singleShot(0, &w, [&w] { w.download(); });
        break;
    case TdlgWebUpdateWizard::pgComplete:
        // Cancel stays only while there is something to cancel: the restart.
        w.setOption(QWizard::NoCancelButtonOnLastPage, !w.restartNeeded_);
        w.lblRestartInfo->setVisible(w.restartNeeded_);
        // A button text set on the page overrides the one the constructor gave the whole wizard.
        setButtonText(QWizard::FinishButton, w.restartNeeded_ ? t.RestartButton : t.ExitButton);
        break;
    default:
        break;
    }
}

// Texts is held by reference, so the language object must outlive the window. buildPages comes
// last because it reads Component, WebUpdate and Texts.
TdlgWebUpdateWizard::TdlgWebUpdateWizard(TWebUpdateWizard* component, const TWebUpdateWizardLanguage& texts, QWidget* parent)
    : QWizard(parent)
    , Component(component)
    , WebUpdate(component->WebUpdate)
    , Texts(texts)
{
    setObjectName(QStringLiteral("WebUpdateWizard"));
    setWindowTitle(component->Caption);
    setWizardStyle(QWizard::ClassicStyle);
    // The steps only go forward: what is behind has been fetched or accepted.
    setButtonLayout({QWizard::Stretch, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton});
    setButtonText(QWizard::NextButton, Texts.NextButton);
    setButtonText(QWizard::FinishButton, Texts.ExitButton);
    setButtonText(QWizard::CancelButton, Texts.CancelButton);
    buildPages();
}

void TdlgWebUpdateWizard::buildPages()
{
    const TWebUpdateWizardLanguage& t = Texts;
    // Each page gets its layout here, since the code below adds widgets through page->layout(). It
    // has to be a TUpdateWizardPage, because stepEnded casts the current page to that type
    // unchecked.
    const auto makePage = [this](int id, const QString& title) {
        auto* p = new TUpdateWizardPage(this, id);
        p->setTitle(title);
        p->setLayout(new QVBoxLayout);
        setPage(id, p);
        return p;
    };

    auto* start = makePage(pgStart, Component->Caption);
    start->setButtonText(QWizard::NextButton, t.StartButton);
    lblWelcome = wrappedLabel(start, "lblWelcome");
    lblWelcome->setText(t.Welcome);
    lblCheckResult = wrappedLabel(start, "lblCheckResult");
    start->layout()->addWidget(lblWelcome);
    start->layout()->addWidget(lblCheckResult);
    static_cast<QVBoxLayout*>(start->layout())->addStretch();

    auto* found = makePage(pgNewVersion, t.NewVersionFound);
    lblNewVersionAvail = wrappedLabel(found, "lblNewVersionAvail");
    lblNewVersionAvail->setText(t.NewVersionAvail);
    lblCurrentVersion = wrappedLabel(found, "lblCurrentVersion");
    lblNewVersion = wrappedLabel(found, "lblNewVersion");
    for (QLabel* l : {lblNewVersionAvail, lblCurrentVersion, lblNewVersion})
        found->layout()->addWidget(l);
    static_cast<QVBoxLayout*>(found->layout())->addStretch();

    auto* whatsNew = makePage(pgWhatsNew, t.WhatsNew);
    memWhatsNew = textView(whatsNew, "memWhatsNew", t.WhatsNewPopup, QStringLiteral("whatsnew.txt"));

    auto* license = makePage(pgLicense, t.License);
    memLicense = textView(license, "memLicense", t.LicensePopup, QStringLiteral("license.txt"));
    rbAccept = new QRadioButton(t.AcceptLicense, license);
    rbAccept->setObjectName(QStringLiteral("rbAccept"));
    rbNotAccept = new QRadioButton(t.NotAcceptLicense, license);
    rbNotAccept->setObjectName(QStringLiteral("rbNotAccept"));
    rbNotAccept->setChecked(true);
    auto* choice = new QButtonGroup(license);
    choice->addButton(rbAccept);
    choice->addButton(rbNotAccept);
    // The group is exclusive, so choosing either button toggles rbAccept, and this one connection
    // covers both directions.
    connect(rbAccept, &QRadioButton::toggled, license, [license] { license->changed(); });
    license->layout()->addWidget(rbAccept);
    license->layout()->addWidget(rbNotAccept);

    auto* components = makePage(pgComponents, t.ComponentsAvail);
    components->setButtonText(QWizard::NextButton, t.GetUpdateButton);
    lstComponents = new QListWidget(components);
    lstComponents->setObjectName(QStringLiteral("lstComponents"));
    lstComponents->setSelectionMode(QAbstractItemView::NoSelection);
    components->layout()->addWidget(lstComponents);

    auto* download = makePage(pgDownload, t.DownloadingFiles);
    Progress = new TUpdateProgressPanel(WebUpdate, t, download);
    // These are shortcuts to the panel's own widgets. The panel owns and lays them out, so only
    // the panel is added to the page.
    lblCurrentProgress = Progress->lblCurrentProgress;
    lblFileName = Progress->lblFileName;
    pbCurrent = Progress->pbCurrent;
    lblTotalProgress = Progress->lblTotalProgress;
    pbTotal = Progress->pbTotal;
    lblDownloadResult = wrappedLabel(download, "lblDownloadResult");
    download->layout()->addWidget(Progress);
    download->layout()->addWidget(lblDownloadResult);
    static_cast<QVBoxLayout*>(download->layout())->addStretch();

    auto* complete = makePage(pgComplete, t.UpdateComplete);
    lblRestartInfo = wrappedLabel(complete, "lblRestartInfo");
    lblRestartInfo->setText(t.RestartInfo);
    complete->layout()->addWidget(lblRestartInfo);
    static_cast<QVBoxLayout*>(complete->layout())->addStretch();
}

// Makes a read-only text box whose context menu offers to open the text outside the wizard. The
// text is taken when the action is chosen, as the box is still empty while the pages are built.
QPlainTextEdit* TdlgWebUpdateWizard::textView(QWizardPage* page, const char* name, const QString& popup,
                                              const QString& fileName)
{
    auto* edit = new QPlainTextEdit(page);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    page->layout()->addWidget(edit);
    auto* view = new QAction(popup, edit);
    view->setObjectName(edit->objectName() + QStringLiteral("View"));
    connect(view, &QAction::triggered, this, [this, edit, fileName] {
        Component->ViewInTextEditor(fileName, edit->toPlainText());
    });
    // The box shows its own actions in place of the standard edit menu, so view is the entry
    // offered there.
    edit->setContextMenuPolicy(Qt::ActionsContextMenu);
    edit->addAction(view);
    return edit;
}

// The cases fall through to pass over pages without text. From the new-version page, an empty
// What's New with a licence leads to the licence, and with both empty to the components. The -1
// makes the last page final, which gives it the Finish button.
int TdlgWebUpdateWizard::nextId() const
{
    switch (currentId()) {
    case pgStart: return pgNewVersion;
    case pgNewVersion:
        if (!whatsNew_.isEmpty())
            return pgWhatsNew;
        [[fallthrough]];
    case pgWhatsNew:
        if (!license_.isEmpty())
            return pgLicense;
        [[fallthrough]];
    case pgLicense: return pgComponents;
    case pgComponents: return pgDownload;
    case pgDownload: return pgComplete;
    default: return -1;
    }
}

// A Cancel can arrive while a step is still on the call stack, so closing is put off until that
// step reaches stepEnded. With no step running the window closes directly.
void TdlgWebUpdateWizard::reject()
{
    if (busy_) {
        // Ends the download at its next chance; the step closes the window.
        closeRequested_ = true;
        WebUpdate->Cancel();
        return;
    }
    QWizard::reject();
}

// Ends a step that set busy_. False means the window has just been closed on request, and the
// caller must return without touching the pages further.
bool TdlgWebUpdateWizard::stepEnded()
{
    // Cleared before changed(), because isComplete refuses every page while busy_ is set.
    busy_ = false;
    if (auto* p = static_cast<TUpdateWizardPage*>(currentPage()))
        p->changed();
    if (closeRequested_) {
        QWizard::reject();
        return false;
    }
    return true;
}

// Asks the server and lets the wizard go on only if there is an update. After a failure the start
// page stays usable, so the check can be repeated; the old message is cleared first.
bool TdlgWebUpdateWizard::check()
{
    lblCheckResult->clear();
    busy_ = true;
    Result r;
    {
        // The hourglass ends with this block, before stepEnded can close the window or a message
        // appears.
        const THourglass hourglass(THourglass::Now);
        r = WebUpdate->Check();
    }
    if (!stepEnded())
        return false;
    if (r == Result::Ok)
        return true;
    lblCheckResult->setText(WebUpdateFailureText(Texts, r));
    page(pgStart)->setButtonText(QWizard::CancelButton, Texts.ExitButton);
    return false;
}

bool TdlgWebUpdateWizard::fetchTexts()
{
    busy_ = true;
    {
        const THourglass hourglass(THourglass::Now);
        // An empty What's New only makes nextId pass over its page; an empty licence is examined
        // further below.
        whatsNew_ = WebUpdate->WhatsNewText();
        license_ = WebUpdate->LicenseText();
    }
    if (!stepEnded())
        return false;
    // An offered licence that did not arrive intact is never skipped.
    const auto& info = WebUpdate->Update();
    if (info && info->License.For(WebUpdate->LanguageID) && license_.isEmpty()) {
        lblNewVersionAvail->setText(Texts.FailedDownload);
        page(pgNewVersion)->setButtonText(QWizard::CancelButton, Texts.ExitButton);
        return false;
    }
    return true;
}

// Runs from the timer set when the page is entered, not from a button. On success it moves on by
// itself; on failure Next stays disabled and the cancel button, now reading Exit, is the way out.
void TdlgWebUpdateWizard::download()
{
    busy_ = true;
    downloaded_ = false;
    Result r = WebUpdate->Download();
    // When a restart is needed the files are only downloaded here, and restart() installs them
    // from the last page.
    restartNeeded_ = r == Result::Ok && WebUpdate->RestartNeeded();
    // What needs no restart goes in place at once.
    if (r == Result::Ok && !restartNeeded_)
        r = WebUpdate->Install();
    // r may by now be the result of Install, so this means downloaded and, where no restart is
    // needed, installed too. It has to be set before stepEnded, which makes the wizard read it
    // again.
    downloaded_ = r == Result::Ok;
    if (!stepEnded())
        return;
    // Covers a cancel that did not come through this window's reject(), which stepEnded would have
    // dealt with already. It closes without a message.
    if (r == Result::Cancelled) {
        QWizard::reject();
        return;
    }
    if (downloaded_) {
        next();
        return;
    }
    lblDownloadResult->setText(WebUpdateFailureText(Texts, r));
    page(pgDownload)->setButtonText(QWizard::CancelButton, Texts.ExitButton);
}

// Runs when Finish is pressed on the last page. With no restart pending it just lets the wizard
// close.
bool TdlgWebUpdateWizard::restart()
{
    if (!restartNeeded_)
        return true;
    // The Restart button is the player's answer: nothing more is asked.
    auto confirm = std::exchange(WebUpdate->ConfirmRestart, nullptr);
    const Result r = WebUpdate->Install();
    WebUpdate->ConfirmRestart = std::move(confirm);
    // Cleared whatever the outcome, so after a failed install the next press of Finish closes the
    // wizard instead of installing again.
    restartNeeded_ = false;
    if (r == Result::Ok)
        return true;
    lblRestartInfo->setText(WebUpdateFailureText(Texts, r));
    // Both buttons now do the same, which is to close the window, so both read Exit.
    page(pgComplete)->setButtonText(QWizard::FinishButton, Texts.ExitButton);
    page(pgComplete)->setButtonText(QWizard::CancelButton, Texts.ExitButton);
    return false;
}

} // namespace tovik
