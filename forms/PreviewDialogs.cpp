/*
 * Asks the report preview's questions by filling a DialogRequest, passing it to
 * DialogService::show and reducing the DialogResult to a plain return value. The file questions
 * and the replace question name a kind and leave the dialog to the service; the print range and
 * the page number are Custom requests with their own run callback, which opens the Qt dialog and
 * fills the result. Nothing is saved, loaded or printed here, and nothing is kept between calls.
 */
#include "forms/PreviewDialogs.h"

#include "platform/DialogService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace tovik {

namespace {

// The user's documents folder, empty when the system names none.
QString DocumentsFolder()
{
    // Qt can name a folder that does not exist, so the path counts only if it is a directory now.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !docs.isEmpty() && QFileInfo(docs).isDir() ? docs : QString();
}

} // namespace

QString AskSaveName(QWidget* parent, const QString& caption, const QString& filterPairs, const QString& proposedName,
                    const QString& extension)
{
    DialogRequest r;
    r.kind = DialogKind::SaveFile;
    r.parent = parent;
    r.caption = caption;
    r.filter = DialogFilterFromPairs(filterPairs);
    const QString docs = DocumentsFolder();
    r.initialPath = docs.isEmpty() ? proposedName : QDir(docs).filePath(proposedName);
    r.nativeDialog = false;
    const DialogResult answer = DialogService::show(r);
    if (answer.button != DialogButton::Ok || answer.text.isEmpty())
        return {};
    QString path = answer.text;
    // Case is ignored and nothing is stripped: with ".pdf", "list" becomes "list.pdf", "LIST.PDF"
    // stays and "list.txt" becomes "list.txt.pdf".
    if (!path.endsWith(extension, Qt::CaseInsensitive)) {
        path += extension;
        // The dialog asked about the name as typed, not this one.
        if (QFileInfo::exists(path)) {
            DialogRequest q;
            q.kind = DialogKind::MessageBox;
            q.parent = parent;
            q.caption = caption;
            q.text = QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                         .arg(QFileInfo(path).fileName());
            q.icon = DialogIcon::Warning;
            q.buttons = {DialogButton::Yes, DialogButton::No};
            q.defaultButton = DialogButton::No;
            // Anything but Yes ends the whole question with an empty name, as Cancel does; the
            // save dialog is not shown again.
            if (DialogService::show(q).button != DialogButton::Yes)
                return {};
        }
    }
    return path;
}

QString AskPageFileName(QWidget* parent)
{
    DialogRequest r;
    r.kind = DialogKind::OpenFile;
    r.parent = parent;
    r.caption = QStringLiteral("Load report");
    r.filter = QStringLiteral("QuickReport file (*.QRP *.qrp)");
    r.nativeDialog = false;
    const DialogResult answer = DialogService::show(r);
    return answer.button == DialogButton::Ok ? answer.text : QString();
}

std::optional<PrintChoice> AskPrintRange(QWidget* parent, QPrinter& printer, int count)
{
    DialogRequest r;
    r.kind = DialogKind::Custom;
    r.name = QStringLiteral("PrintDialog");
    r.parent = parent;
    r.minPage = 1;
    r.maxPage = count;
    r.buttons = {DialogButton::Ok, DialogButton::Cancel};
    r.defaultButton = DialogButton::Ok;
    // The printer is held by reference, so the callback may run only while the caller's printer
    // lives.
    r.run = [&printer, count](QWidget* owner) {
        QPrintDialog dialog(&printer, owner);
        dialog.setOptions(QAbstractPrintDialog::PrintPageRange);
        dialog.setMinMax(1, count);
        printer.setFromTo(1, count);
        DialogResult d;
        d.button = dialog.exec() == QDialog::Accepted ? DialogButton::Ok : DialogButton::Cancel;
        if (printer.printRange() == QPrinter::PageRange) {
            d.fromPage = printer.fromPage();
            d.toPage = printer.toPage();
        }
        d.copies = printer.copyCount();
        return d;
    };
    const DialogResult answer = DialogService::show(r);
    if (answer.button != DialogButton::Ok)
        return std::nullopt;
    PrintChoice choice;
    choice.last = count;
    // With count 12, pages 3 to 5 give 3..5, a fromPage of 3 with toPage 0 gives 3..3, and a
    // fromPage of 0 leaves 1..12.
    if (answer.fromPage > 0) {
        choice.first = answer.fromPage;
        choice.last = answer.toPage > 0 ? answer.toPage : answer.fromPage;
    }
    choice.copies = std::max(1, answer.copies);
    // The callback above sets no text, so a file name here comes from an answer given some other
    // way.
    choice.pdfFile = answer.text;
    return choice;
}

QString AskPageNumber(QWidget* parent, const QString& caption, const QString& prompt, const QString& preset)
{
    DialogRequest r;
    r.kind = DialogKind::Custom;
    r.name = QStringLiteral("InputQuery");
    r.parent = parent;
    r.caption = caption;
    r.text = prompt;
    r.initialText = preset;
    r.buttons = {DialogButton::Ok, DialogButton::Cancel};
    r.defaultButton = DialogButton::Ok;
    r.run = [caption, prompt, preset](QWidget* owner) {
        DialogResult d;
        // getText returns an empty string both after Cancel and for an emptied field; ok tells
        // them apart, so an accepted empty text reaches the caller as typed, not as the preset.
        bool ok = false;
        const QString text = QInputDialog::getText(owner, caption, prompt, QLineEdit::Normal, preset, &ok);
        d.button = ok ? DialogButton::Ok : DialogButton::Cancel;
        d.text = text;
        return d;
    };
    const DialogResult answer = DialogService::show(r);
    // After Cancel the text is still the preset one.
    return answer.button == DialogButton::Ok ? answer.text : preset;
}

} // namespace tovik
