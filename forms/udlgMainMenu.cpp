#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "files/DataFolder.h"
#include "forms/MainWindow.h"
#include "forms/udlgDM.h"
#include "platform/AdvComboBox.h"
#include "platform/Cursors.h"
#include "platform/Exceptions.h"
#include "platform/ExeInfo.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/MessageBoxDlg.h"
#include "platform/StrList.h"
#include "platform/Switch.h"
#include "platform/uSets.h"

#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>

TdlgMainMenu* dlgMainMenu = nullptr;

std::unique_ptr<QMainWindow> tovik::CreateMainWindow()
{
    return std::make_unique<TdlgMainMenu>();
}

TdlgMainMenu::TdlgMainMenu(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::TdlgMainMenu)
{
    ui->setupUi(this);
    for (int width : {250, 270, 140, 50})
        ui->JvStatusBar->AddPanel(width);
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
    createSolverActions();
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
    try {
        ApplyStoredSettings();
        tovik::SetScreenCursor(1, QCursor(QPixmap(QStringLiteral(":/pictures/MYCURSOR.png")), 5, 0));
        setWindowTitle(QStringLiteral("TovikSudoku (") + StrList->Fetch(0) + QStringLiteral(" ")
                       + ExeInfo->FileVersion() + QStringLiteral(")"));
        ui->imgBackground->setPixmap(QPixmap(QStringLiteral(":/pictures/NEWGROUND.png")));
        AskForUpdateAtStart();
        boxchecked = false;
        MCol = 0;
        MRow = 0;
        RoundPanel(ui->pnlMain);
    } catch (const std::exception& e) {
        // The rest of the handler is skipped; the window is still created.
        tovik::ReportException(e);
        return;
    }
}

tovik::TSettings TdlgMainMenu::CollectSettings() const
{
    tovik::TSettings s;
    s.Left = x();
    s.Top = y();
    s.CB = iCB;
    s.Index = iIndex;
    s.Help = sHelp;
    s.TipDay = TipOfDayShowOnStartUp;
    s.TaskDialog = SaveQuestionVerificationChecked;
    s.Sugest = ui->swtSugest->StateOn();
    s.Numeric = ui->swtNumeric->StateOn();
    s.Sounds = ui->swtSounds->StateOn();
    s.ActiveLang = dlgDM ? dlgDM->siLangDispatcher->ActiveLanguage() : 1;
    return s;
}

void TdlgMainMenu::ApplySettings(const tovik::TSettings& s)
{
    move(s.Left, s.Top);
    iCB = s.CB;
    iIndex = s.Index;
    sHelp = s.Help;
    TipOfDayShowOnStartUp = s.TipDay;
    SaveQuestionVerificationChecked = s.TaskDialog;
    ui->swtSugest->SetStateOn(s.Sugest);
    ui->swtNumeric->SetStateOn(s.Numeric);
    ui->swtSounds->SetStateOn(s.Sounds);
    if (dlgDM)
        dlgDM->siLangDispatcher->SetActiveLanguage(s.ActiveLang);
}

void TdlgMainMenu::ApplyStoredSettings()
{
    tovik::TSettings s = CollectSettings();
    const bool stored = tovik::LoadSettings(s);
    ApplySettings(s);
    if (!stored)
        tovik::SaveSettings(s); // a first start writes its defaults at once
    // After the language, so the words are in it.
    SetSwitchLabels();
}

void TdlgMainMenu::SetSwitchLabels()
{
    const auto word = [this](const TSwitch* s) { return StrList->Fetch(s->StateOn() ? 39 : 40); };
    ui->lblSugest->setText(word(ui->swtSugest));
    ui->lblNumeric->setText(word(ui->swtNumeric));
    ui->lblSounds->setText(word(ui->swtSounds));
}

void TdlgMainMenu::AskForUpdateAtStart()
{
    // The new-version question belongs to the update check, which the game
    // does not have yet: nothing is asked.
}

void TdlgMainMenu::FormShow(QObject*)
{
    try {
        ui->AdvStringGrid->setGeometry(32, 62, 516, 516);
        if (dlgDM && QFile::exists(tovik::WorkFolder() + QStringLiteral("/AllSets.mdb"))) {
            dlgDM->tblSets->Open(); // stays open for the rest of the run
            RestoreLastPuzzleBox();
        } else {
            mgDlg->PlayWave = ui->swtSounds->StateOn();
            mgDlg->Buttons = {tovik::DialogButton::Ok};
            mgDlg->DlgType = TMessageBoxDlg::mtWarning;
            mgDlg->SetWaveIndex(1);
            mgDlg->Execute(StrList->Fetch(3), StrList->Fetch(41) + QStringLiteral("\r\r") + StrList->Fetch(57), 0);
        }
    } catch (const std::exception& e) {
        // The rest of the handler is skipped; the window is still shown.
        tovik::ReportException(e);
    }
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
    try {
        tovik::SaveSettings(CollectSettings());
    } catch (const std::exception& e) {
        // Reported, but the databases are still closed and written back:
        // an unwritable settings file must not lose the session's records.
        tovik::ReportException(e);
    }
    if (dlgDM) {
        for (TDbConnection* c : {dlgDM->ConnectionSets, dlgDM->ConnectionEasy, dlgDM->ConnectionEvil,
                                 dlgDM->ConnectionHard, dlgDM->ConnectionMedium})
            c->Close();
    }
    try {
        tovik::ProtectFilesBack();
        tovik::RemoveWorkFolder();
    } catch (const std::exception& e) {
        // Runs from the destructor: report instead of letting it end the process.
        tovik::ReportException(e);
    }
}
