// The main window's life: its construction, FormCreate, FormShow and
// FormDestroy, the settings it keeps, and its one message box.
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "files/DataFolder.h"
#include "forms/MainWindow.h"
#include "forms/RecordsKeeper.h"
#include "forms/udlgDM.h"
#include "platform/AdvComboBox.h"
#include "platform/Cursors.h"
#include "platform/Exceptions.h"
#include "platform/ExeInfo.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/StrList.h"
#include "platform/Switch.h"
#include "platform/TipOfDay.h"

#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>

namespace tovik {

TdlgMainMenu* dlgMainMenu = nullptr;

std::unique_ptr<QMainWindow> CreateMainWindow()
{
    return std::make_unique<TdlgMainMenu>();
}

void TellRecordsKeptAside(QMainWindow& window, const QString& keptAs)
{
    if (auto* w = qobject_cast<TdlgMainMenu*>(&window))
        w->TellRecordsKeptAside(keptAs);
}

namespace {

// The play controller on the data module's tables; without a data module its
// source and keeper find nothing.
std::unique_ptr<TPlayController> MakePlayController(TPlayHost& host)
{
    if (!dlgDM)
        return std::make_unique<TPlayController>(
            host, std::make_unique<TPuzzleSource>(nullptr, std::array<TLevelTable*, kLevelCount>{}),
            std::make_unique<TRecordsKeeper>(nullptr, nullptr, nullptr, nullptr));
    return std::make_unique<TPlayController>(
        host,
        std::make_unique<TPuzzleSource>(dlgDM->tblSets,
                                        std::array<TLevelTable*, kLevelCount>{dlgDM->tblEasy, dlgDM->tblMedium,
                                                                              dlgDM->tblHard, dlgDM->tblEvil}),
        std::make_unique<TRecordsKeeper>(dlgDM->ConnectionSets, dlgDM->tblSets, dlgDM->tblScore, dlgDM->qryScore));
}

} // namespace

TdlgMainMenu::TdlgMainMenu(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::TdlgMainMenu)
    , play_(MakePlayController(*this))
    , game(play_->Game())
{
    ui->setupUi(this);
    for (int width : {250, 270, 140, 50})
        ui->JvStatusBar->AddPanel(width);
    connect(play_.get(), &TPlayController::Completed, this, &TdlgMainMenu::PuzzleCompleted);
    SetupPuzzleBoxes();
    ExeInfo = new TExeInfo(this);
    dlgMainMenu = this;
    StrList = new TStrList(this);
    StrList->setObjectName(QStringLiteral("StrList"));
    mgDlg = new TMessageBoxDlg(this);
    mgDlg->setObjectName(QStringLiteral("mgDlg"));
    if (dlgDM)
        mgDlg->WaveList = dlgDM->LMDWaveList;
    SetupBoardView();
    CreateCommands();
    CreateSolver();
    CreateUpdateCheck();
    JvTipOfDay = new TTipOfDay(this);
    JvTipOfDay->setObjectName(QStringLiteral("JvTipOfDay"));
    JvTipOfDay->Options = TTipOfDay::toShowOnStartUp | TTipOfDay::toShowWhenFormShown;
    // Last of the component tree: it translates what exists by then.
    siLang = new TsiLang(this, QStringLiteral(":/translations/TdlgMainMenu.tsv"),
                         dlgDM ? dlgDM->siLangDispatcher : nullptr);
    FormCreate(this);
}

TdlgMainMenu::~TdlgMainMenu()
{
    FormDestroy(this);
    if (dlgMainMenu == this)
        dlgMainMenu = nullptr;
    delete ui;
}

void TdlgMainMenu::showEvent(QShowEvent* event)
{
    if (!shownOnce_ && !event->spontaneous()) {
        shownOnce_ = true;
        FormShow(this);
        // Wherever the settings placed it, the window opens centred.
        CentreOnDesktop();
    }
    QMainWindow::showEvent(event);
}

void TdlgMainMenu::FormCreate(QObject*)
{
    // On an error the rest of the handler is skipped; the window is still created.
    RunReported([this] {
        ApplyStoredSettings();
        SetScreenCursor(1, LoadMyCursor());
        setWindowTitle(QStringLiteral("TovikSudoku (") + Text(msgVersion) + QStringLiteral(" ")
                       + ExeInfo->FileVersion() + QStringLiteral(")"));
        ui->imgBackground->setPixmap(QPixmap(QStringLiteral(":/pictures/NEWGROUND.png")));
        AskForUpdateAtStart();
        boxchecked = false;
        MCol = 0;
        MRow = 0;
        RoundPanel(ui->pnlMain);
    });
}

bool TdlgMainMenu::TipOfDayAtStart() const
{
    return JvTipOfDay->ShowOnStartUp();
}

void TdlgMainMenu::FormShow(QObject*)
{
    // On an error the rest of the handler is skipped; the window is still shown.
    RunReported([this] {
        ui->AdvStringGrid->setGeometry(32, 62, 516, 516);
        if (dlgDM && QFile::exists(WorkFolder() + QStringLiteral("/AllSets.mdb"))) {
            dlgDM->tblSets->Open(); // stays open for the rest of the run
            RestoreLastPuzzleBox();
        } else {
            ShowMessage(msgInformation, Text(msgSetsFileMissing) + QStringLiteral("\r\r") + Text(msgContactAuthor),
                        TMessageBoxDlg::mtWarning, sndOhNo);
        }
    });
}

void TdlgMainMenu::CentreOnDesktop()
{
    const QScreen* s = screen();
    if (!s)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void TdlgMainMenu::FormDestroy(QObject*)
{
    // Reported, but the databases are still closed and written back:
    // an unwritable settings file must not lose the session's records.
    RunReported([this] { SaveSettings(CollectSettings()); });
    if (dlgDM) {
        for (TDbConnection* c : {dlgDM->ConnectionSets, dlgDM->ConnectionEasy, dlgDM->ConnectionEvil,
                                 dlgDM->ConnectionHard, dlgDM->ConnectionMedium})
            c->Close();
    }
    // Runs from the destructor: report instead of letting it end the process.
    RunReported([this] {
        ProtectFilesBack();
        RemoveWorkFolder();
    });
}

// ---- The settings file

TSettings TdlgMainMenu::CollectSettings() const
{
    TSettings s;
    s.Left = x();
    s.Top = y();
    s.CB = play_->BoxCode();
    s.Index = play_->BoxEntry();
    s.Help = sHelp;
    s.TipDay = JvTipOfDay->ShowOnStartUp();
    s.TaskDialog = SaveQuestionVerificationChecked;
    s.Sugest = ui->swtSugest->StateOn();
    s.Numeric = ui->swtNumeric->StateOn();
    s.Sounds = ui->swtSounds->StateOn();
    s.ActiveLang = CurrentLanguage();
    return s;
}

void TdlgMainMenu::ApplySettings(const TSettings& s)
{
    move(s.Left, s.Top);
    play_->SetLastBox(s.CB, s.Index);
    sHelp = s.Help;
    JvTipOfDay->SetShowOnStartUp(s.TipDay);
    SaveQuestionVerificationChecked = s.TaskDialog;
    ui->swtSugest->SetStateOn(s.Sugest);
    ui->swtNumeric->SetStateOn(s.Numeric);
    ui->swtSounds->SetStateOn(s.Sounds);
    if (dlgDM)
        dlgDM->siLangDispatcher->SetActiveLanguage(s.ActiveLang);
}

void TdlgMainMenu::ApplyStoredSettings()
{
    TSettings s = CollectSettings();
    const bool stored = LoadSettings(s);
    ApplySettings(s);
    if (!stored)
        SaveSettings(s); // a first start writes its defaults at once
    // After the language, so the words are in it.
    SetSwitchLabels();
}

void TdlgMainMenu::SetSwitchLabels()
{
    const auto word = [this](const TSwitch* s) { return Text(s->StateOn() ? msgSwitchOn : msgSwitchOff); };
    ui->lblSugest->setText(word(ui->swtSugest));
    ui->lblNumeric->setText(word(ui->swtNumeric));
    ui->lblSounds->setText(word(ui->swtSounds));
}

// ---- Messages

void TdlgMainMenu::TellRecordsKeptAside(const QString& keptAs)
{
    const QString text = siLang->Text(LangKind::String, QStringLiteral("sRecordsKeptAside"));
    ShowMessage(msgAttention, TMessageBoxDlg::FormatText(text, {keptAs}), TMessageBoxDlg::mtWarning, sndOhNo);
}

QString TdlgMainMenu::Text(TMsg msg) const
{
    return StrList->Fetch(msg);
}

DialogButton TdlgMainMenu::ShowMessage(TMsg caption, const QString& text, TMessageBoxDlg::TMsgDlgType type,
                                       std::optional<TSound> sound, const QList<DialogButton>& buttons,
                                       int defaultBtn)
{
    mgDlg->PlayWave = sound && ui->swtSounds->StateOn();
    if (sound)
        mgDlg->SetWaveIndex(*sound);
    return mgDlg->Execute(Text(caption), text, {}, buttons, type, defaultBtn);
}

} // namespace tovik
