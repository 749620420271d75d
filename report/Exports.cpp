#include "report/Exports.h"

#include "report/PageRenderer.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace tovik {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ReportExport", text);
}

[[noreturn]] void writeFailed(const QString& path, const QString& reason)
{
    throw EReportError(tr("The file \"%1\" could not be written: %2").arg(path, reason));
}

QPageLayout LayoutOf(const PageFormat& f)
{
    return QPageLayout(QPageSize(f.paper, QPageSize::Millimeter),
                       f.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                   : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString mm(double v)
{
    QString s = QString::number(v, 'f', 2);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s + QStringLiteral("mm");
}

QString css(QRgb c)
{
    if (qAlpha(c) == 255)
        return QColor::fromRgb(c).name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(qRed(c))
        .arg(qGreen(c))
        .arg(qBlue(c))
        .arg(QString::number(qAlpha(c) / 255.0, 'f', 3));
}

// A font family as a CSS string: only letters, digits, blanks, '-' and '_'
// survive, so no name from a page file can leave the declaration.
QString cssFamily(const QString& family)
{
    QString out;
    for (QChar c : family)
        if (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_')
            out.append(c);
    return out.isEmpty() ? QStringLiteral("sans-serif") : QStringLiteral("'%1'").arg(out);
}

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

void WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        writeFailed(path, file.errorString());
}

void ExportPdf(const ReportDocument& doc, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        writeFailed(path, file.errorString());
    {
        QPdfWriter pdf(&file);
        pdf.setTitle(doc.title);
        pdf.setCreator(QCoreApplication::applicationName());
        pdf.setPageLayout(LayoutOf(doc.pages.isEmpty() ? doc.format : doc.pages.first().format));
        QPainter painter;
        if (!painter.begin(&pdf))
            writeFailed(path, tr("the PDF writer could not start"));
        const double scale = pdf.resolution() / 25.4;
        for (int i = 0; i < doc.pages.size(); ++i) {
            if (i > 0) {
                pdf.setPageLayout(LayoutOf(doc.pages[i].format));
                pdf.newPage();
            }
            RenderPage(painter, doc.pages[i], scale);
        }
        painter.end();
    }
    if (!file.commit())
        writeFailed(path, file.errorString());
}

QList<XlsRow> SheetRows(const ReportDocument& doc)
{
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,15})?$"));
    QList<XlsRow> rows;
    for (const BandLine& line : BandLines(doc)) {
        XlsRow row;
        int next = 0;
        for (const ReportItem* it : line.texts) {
            const int col = it->column >= 0 ? it->column : next;
            next = col + 1;
            if (it->text.isEmpty())
                continue;
            XlsCell cell;
            cell.column = col;
            if (number.match(it->text).hasMatch())
                cell.value = it->text.toDouble();
            else
                cell.value = it->text;
            row.append(cell);
        }
        rows.append(row);
    }
    return rows;
}

void ExportXls(const ReportDocument& doc, const QString& path)
{
    // Excel refuses sheet names with these characters.
    QString sheet = doc.title;
    for (QChar& c : sheet)
        if (QStringLiteral(":\\/?*[]").contains(c))
            c = u'_';
    sheet = sheet.trimmed().left(31);
    if (sheet.isEmpty())
        sheet = QStringLiteral("Report");
    WriteFileAtomically(path, EncodeXlsWorkbook(sheet, SheetRows(doc)));
}

QByteArray EncodeHtml(const ReportDocument& doc)
{
    QString h;
    h += QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"/>\n<title>%1</title>\n<style>\n"
        "body{margin:0;background:#808080}\n"
        ".page{position:relative;overflow:hidden;background:#ffffff;margin:0 auto 5mm auto}\n"
        ".page+.page{break-before:page;page-break-before:always}\n"
        ".i{position:absolute;box-sizing:border-box;overflow:hidden;white-space:pre;line-height:1.15;"
        "display:flex;flex-direction:column}\n"
        "@media print{body{background:#ffffff}.page{margin:0}}\n"
        "</style></head><body>\n")
             .arg(doc.title.toHtmlEscaped());
    for (const ReportPage& page : doc.pages) {
        const QSizeF size = page.format.size();
        h += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(mm(size.width()), mm(size.height()));
        for (const ReportItem& it : page.items) {
            QString style = QStringLiteral("left:%1;top:%2;width:%3;height:%4")
                                .arg(mm(it.rect.left()), mm(it.rect.top()), mm(it.rect.width()), mm(it.rect.height()));
            QString body;
            switch (it.kind) {
            case ItemKind::Text: {
                const int a = it.alignment;
                style += QStringLiteral(";font-family:%1;font-size:%2pt;color:%3")
                             .arg(cssFamily(it.font.family), QString::number(it.font.pointSize, 'g', 6), css(it.color));
                if (it.font.bold)
                    style += QStringLiteral(";font-weight:bold");
                if (it.font.italic)
                    style += QStringLiteral(";font-style:italic");
                style += (a & Qt::AlignRight)     ? QStringLiteral(";text-align:right")
                         : (a & Qt::AlignHCenter) ? QStringLiteral(";text-align:center")
                                                  : QStringLiteral(";text-align:left");
                style += (a & Qt::AlignBottom)    ? QStringLiteral(";justify-content:flex-end")
                         : (a & Qt::AlignVCenter) ? QStringLiteral(";justify-content:center")
                                                  : QString();
                if (qAlpha(it.background) != 0)
                    style += QStringLiteral(";background:%1").arg(css(it.background));
                body = it.text.toHtmlEscaped();
                break;
            }
            case ItemKind::Rect:
                if (qAlpha(it.background) != 0)
                    style += QStringLiteral(";background:%1").arg(css(it.background));
                if (it.penWidth > 0 && qAlpha(it.color) != 0)
                    style += QStringLiteral(";border:%1 solid %2").arg(mm(it.penWidth), css(it.color));
                break;
            case ItemKind::Frame: {
                const QString line = QStringLiteral("%1 solid %2").arg(mm(it.penWidth), css(it.color));
                if (it.sides & FrameLeft)
                    style += QStringLiteral(";border-left:") + line;
                if (it.sides & FrameTop)
                    style += QStringLiteral(";border-top:") + line;
                if (it.sides & FrameRight)
                    style += QStringLiteral(";border-right:") + line;
                if (it.sides & FrameBottom)
                    style += QStringLiteral(";border-bottom:") + line;
                break;
            }
            }
            h += QStringLiteral("<div class=\"i\" style=\"%1\">%2</div>\n").arg(style.toHtmlEscaped(), body);
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return h.toUtf8();
}

void ExportHtml(const ReportDocument& doc, const QString& path)
{
    WriteFileAtomically(path, EncodeHtml(doc));
}

QByteArray EncodeText(const ReportDocument& doc)
{
    QString out;
    for (const BandLine& line : BandLines(doc)) {
        QStringList fields;
        for (const ReportItem* it : line.texts)
            fields.append(csvField(it->text));
        out += fields.join(u',');
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

void ExportText(const ReportDocument& doc, const QString& path)
{
    WriteFileAtomically(path, EncodeText(doc));
}

void PrintDocument(const ReportDocument& doc, QPrinter& printer, int first, int last)
{
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(doc.pages.size()));
    if (first > last)
        return;
    printer.setFullPage(true);
    printer.setPageLayout(LayoutOf(doc.pages[first - 1].format));
    QPainter painter;
    if (!painter.begin(&printer))
        throw EReportError(tr("The printer could not be started."));
    for (int n = first; n <= last; ++n) {
        if (n > first) {
            printer.setPageLayout(LayoutOf(doc.pages[n - 1].format));
            if (!printer.newPage())
                throw EReportError(tr("The printer did not accept another page."));
        }
        RenderPage(painter, doc.pages[n - 1], printer.resolution() / 25.4);
    }
    if (!painter.end())
        throw EReportError(tr("The printer could not finish the job."));
}

void PrintDocument(const ReportDocument& doc, QPrinter& printer)
{
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        PrintDocument(doc, printer, printer.fromPage(), printer.toPage() > 0 ? printer.toPage() : printer.fromPage());
    else
        PrintDocument(doc, printer, 1, static_cast<int>(doc.pages.size()));
}

void PrintCopies(const ReportDocument& doc, QPrinter& printer, int first, int last, int copies)
{
    copies = std::max(1, copies);
    if (copies == 1 || printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
        PrintDocument(doc, printer, first, last);
        return;
    }
    ReportDocument copiesDoc{doc.title, doc.format, {}};
    for (int c = 0; c < copies; ++c)
        for (int n = std::max(1, first); n <= std::min(last, int(doc.pages.size())); ++n)
            copiesDoc.pages.append(doc.pages[n - 1]);
    printer.setCopyCount(1);
    PrintDocument(copiesDoc, printer, 1, int(copiesDoc.pages.size()));
}

} // namespace tovik
