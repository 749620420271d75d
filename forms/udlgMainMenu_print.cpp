// Printing the board: the board written into APrint, the puzzle report shown
// in the report preview window, or without the sets database a picture of
// the board view.
#include "udlgMainMenu.h"
#include "ui_udlgMainMenu.h"

#include "files/DataFolder.h"
#include "forms/uPrintSQL.h"
#include "forms/uViewRel.h"
#include "forms/udlgDM.h"
#include "platform/DbComponents.h"
#include "platform/Exceptions.h"
#include "platform/StatusBar.h"
#include "platform/StrList.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QSaveFile>

#include <memory>

namespace tovik {

void TdlgMainMenu::ActionPrintExecute(QObject*)
{
    if (!dlgDM || !dlgDM->ConnectionSets->Connected()) {
        RunReported([this] { PrintBoardPicture(); });
        return;
    }
    // The preview opens over this window's corner.
    RegisterPreviewClass(
        [at = pos()] { return std::unique_ptr<PreviewInterface>(std::make_unique<TQRSimplePreview>(at)); });
    // Each run has a form of its own: a second Print while a preview is open
    // makes and frees its own report.
    auto form = std::make_unique<TPrintSQL>();
    RunReported([&] {
        // The print table is closed and the form freed on every way out,
        // before an error is reported.
        struct Release {
            std::unique_ptr<TPrintSQL>& form;
            ~Release()
            {
                form->tblAPrint->Close();
                form.reset();
            }
        } release{form};
        FillPrintTable(form.get());
        form->QuickRep1->Prepare();
        form->QRlblFileName->Caption = ui->JvStatusBar->PanelText(0);
        // Returns once the preview window has closed.
        form->QuickRep1->Preview();
    });
}

void TdlgMainMenu::FillPrintTable(TPrintSQL* form)
{
    form->QRlblFileName->Caption = QStringLiteral("Puzzle: ") + sPuzzle;
    TDbConnection* sets = dlgDM->ConnectionSets;
    TDbTable* table = form->tblAPrint;
    sets->StartTransaction();
    try {
        QString cells[10][10]; // [column][row], 1-based
        for (int c = 1; c <= 9; ++c)
            for (int r = 1; r <= 9; ++r) {
                const int v = game.board(c, r).Value;
                cells[c][r] = v > 0 ? QString::number(v) : QStringLiteral(""); // a text, not null
            }
        table->Open();
        table->First();
        // Row k of the table holds board row k; rows after the ninth are emptied.
        for (int k = 1; !table->Eof(); ++k) {
            for (int c = 1; c <= 9; ++c) {
                table->Edit();
                table->Fields(c - 1).SetAsString(k <= 9 ? cells[c][k] : QStringLiteral(""));
                table->Post();
            }
            table->Next();
        }
        sets->Commit();
    } catch (...) {
        if (table->DataSetState() == TDbDataSet::State::Edit)
            table->Cancel();
        sets->Rollback();
        throw;
    }
    table->Close();
    table->Open();
}

void TdlgMainMenu::PrintBoardPicture()
{
    const QString question = Text(msgSetsFileMissing) + QStringLiteral("\r\r") + Text(msgCannotPrintPdf) +
                             QStringLiteral("\r\r") + Text(msgPrintAsBmp);
    if (ShowMessage(msgConfirmation, question, TMessageBoxDlg::mtConfirmation, sndDingDong,
                    {DialogButton::Yes, DialogButton::No}, 1 /* No */) != DialogButton::Yes)
        return;

    // The puzzle file's name with ".bmp" for its extension; a visible name
    // while no file has been loaded.
    QString name = sPuzzle;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        name = QStringLiteral("Puzzle");
    name += QStringLiteral(".bmp");
    // Beside the puzzle files the player last chose, else in the data folder.
    const QString folder =
        !sPuzzleFolder.isEmpty() && QFileInfo(sPuzzleFolder).isDir() ? sPuzzleFolder : DataFolder();
    const QString path = QDir(folder).filePath(name);

    QWidget* view = ui->AdvStringGrid;
    QPixmap picture(view->size());
    picture.fill(Qt::white);
    view->render(&picture);
    QSaveFile file(path);
    QImageWriter writer(&file, "bmp");
    if (!file.open(QIODevice::WriteOnly) || !writer.write(picture.toImage()) || !file.commit())
        throw Exception(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                        writer.error() != QImageWriter::UnknownError
                                                            ? writer.errorString()
                                                            : file.errorString()));

    ShowMessage(msgInformation, Text(msgFileSaved), TMessageBoxDlg::mtInformation, sndOkay);
}

} // namespace tovik
