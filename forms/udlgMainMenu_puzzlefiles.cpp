// Puzzle files on the main window: Load and Save of the File menu.
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "game/PuzzleFile.h"
#include "platform/ActionList.h"
#include "platform/DialogService.h"
#include "platform/Exceptions.h"
#include "platform/StatusBar.h"
#include "platform/StrList.h"
#include "platform/Switch.h"

#include <QFile>
#include <QFileInfo>

namespace tovik {

namespace {

// A file dialog owned by the window; the chosen path, empty on cancel. The
// folder of a chosen file is kept for the board's picture.
QString ChooseFile(QWidget* owner, DialogKind kind, const QString& title, const QString& filterPairs,
                   QString& folder)
{
    DialogRequest r;
    r.kind = kind;
    r.parent = owner;
    r.caption = title;
    r.filter = DialogFilterFromPairs(filterPairs);
    const DialogResult chosen = DialogService::show(r);
    if (chosen.button != DialogButton::Ok || chosen.text.isEmpty())
        return {};
    folder = QFileInfo(chosen.text).absolutePath();
    return chosen.text;
}

std::string NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace

// ---- Puzzle files ----

void TdlgMainMenu::ActionLoadPuzlleExecute(QObject*)
{
    RunReported([this] {
        const QString chosen = ChooseFile(this, DialogKind::OpenFile, Text(msgOpenFileTitle), Text(msgOpenFileFilter),
                                           sPuzzleFolder);
        if (chosen.isEmpty())
            return;

        bool accepted = false;
        try {
            accepted = LoadPuzzleFile(chosen);
        } catch (const EInOutError& e) {
            ShowMessage(msgInformation,
                        Text(msgCannotAccessFile) + QStringLiteral("\r\r") + Text(msgError) + QStringLiteral(": ")
                            + QString::fromLocal8Bit(e.what()),
                        TMessageBoxDlg::mtWarning, sndOooh);
            return;
        }
        if (!accepted)
            return;

        // A file game: detached from the puzzle boxes and from ASets.
        sPuzzle = QFileInfo(chosen).fileName();
        if (ui->swtNumeric->StateOn())
            ui->swtNumeric->SetStateOn(false);
        if (ui->swtSugest->StateOn())
            ui->swtSugest->SetStateOn(false);
        ui->lblSolved->clear();
        ui->lblUser->clear();
        ResetPuzzleBoxes(); // every box to "[----]"; no box puzzle is chosen
        SetCurrentPuzzle(0, Level());
        ui->imgSolved->clear();
    });
}

bool TdlgMainMenu::LoadPuzzleFile(const QString& path)
{
    const TPuzzleFileContent content = ReadPuzzleFile(NativePath(path));
    const QString name = QFileInfo(path).fileName();

    std::optional<TMsg> failed;
    switch (content.check) {
    case TPuzzleFileCheck::LineCount: failed = msgNotNineLines; break;
    case TPuzzleFileCheck::ColumnCount: failed = msgNotNineColumns; break;
    case TPuzzleFileCheck::NotDigits: failed = msgNotJustNumbers; break;
    case TPuzzleFileCheck::Accepted: break;
    }
    if (failed) {
        // Only the table's own text is a format; the file name is not.
        const QString text = TMessageBoxDlg::FormatText(Text(msgTheFile), {name}) + QLatin1Char('\r')
            + Text(*failed) + QLatin1Char('\r') + Text(msgCannotBeLoaded);
        ShowMessage(msgError, text, TMessageBoxDlg::mtError, sndOhNo);
        return false;
    }

    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c) {
            const int v = content.digits[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            game.board(c, r).Value = v;
            game.origboard(c, r).Value = v;
        }
    StartGame();
    ui->JvStatusBar->SetPanelText(0, QStringLiteral("Puzzle: ") + name);
    return true;
}

void TdlgMainMenu::ActionSavePuzzleExecute(QObject*)
{
    // Reported; whoever asked for the save (a completion) goes on.
    RunReported([this] { SaveGridToCsv(); });
}

bool TdlgMainMenu::SaveGridToCsv()
{
    const QString chosen = ChooseFile(this, DialogKind::SaveFile, Text(msgSaveFileTitle), Text(msgSaveFileFilter),
                                      sPuzzleFolder);
    if (chosen.isEmpty()) {
        game.mode = Play;
        return false;
    }
    const QString path = QString::fromStdString(PuzzleFileSaveName(chosen.toStdString()));
    TDigitGrid digits{};
    for (int r = 1; r <= 9; ++r)
        for (int c = 1; c <= 9; ++c)
            digits[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = game.board(c, r).Value;
    WritePuzzleFile(NativePath(path), digits);
    game.mode = Play;
    return true;
}

void TdlgMainMenu::ActionSavePuzzleUpdate(QObject*)
{
    ActionSavePuzzle->setEnabled(game.Usermovecount > 0);
}

} // namespace tovik
