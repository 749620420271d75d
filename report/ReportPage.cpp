/*
 * Builds page items and reads their text back for search and export. The factories set what their
 * kind needs and leave band, line and column at their defaults. BandLines groups each page's text
 * items into rows, while SearchPages asks PageContainsText about each page; both number pages from
 * 1.
 */
#include "report/ReportPage.h"

#include <algorithm>

namespace tovik {

ReportItem ReportItem::Text(const QRectF& mm, const QString& text, const ReportFont& font, int alignment)
{
    ReportItem it;
    it.kind = ItemKind::Text;
    it.rect = mm;
    it.text = text;
    it.font = font;
    it.alignment = alignment;
    return it;
}

ReportItem ReportItem::Rect(const QRectF& mm, QRgb pen, QRgb brush, double penWidth)
{
    ReportItem it;
    it.kind = ItemKind::Rect;
    it.rect = mm;
    it.color = pen;
    it.background = brush;
    it.penWidth = penWidth;
    return it;
}

ReportItem ReportItem::Frame(const QRectF& mm, quint8 sides, QRgb pen, double penWidth)
{
    ReportItem it;
    it.kind = ItemKind::Frame;
    it.rect = mm;
    it.sides = sides;
    it.color = pen;
    it.penWidth = penWidth;
    return it;
}

QList<BandLine> BandLines(const ReportDocument& doc)
{
    QList<BandLine> out;
    for (int p = 0; p < doc.pages.size(); ++p) {
        const ReportPage& page = doc.pages[p];
        // Pointers into the document's own items, not copies, which is why the result depends on
        // the document staying unchanged.
        QList<const ReportItem*> texts;
        for (const ReportItem& it : page.items)
            if (it.kind == ItemKind::Text)
                texts.append(&it);
        // Stable: items of one cell keep the order they were laid out in.
        std::stable_sort(texts.begin(), texts.end(), [](const ReportItem* a, const ReportItem* b) {
            // Line comes first because the grouping below only compares with the last row, so
            // items of one line must be adjacent.
            if (a->line != b->line)
                return a->line < b->line;
            if (a->column != b->column)
                return a->column < b->column;
            return a->rect.left() < b->rect.left();
        });
        for (const ReportItem* it : texts) {
            if (out.isEmpty() || out.last().page != p + 1 || out.last().line != it->line)
                out.append(BandLine{p + 1, it->band, it->line, {}});
            out.last().texts.append(it);
        }
    }
    return out;
}

bool PageContainsText(const ReportPage& page, const QString& text, Qt::CaseSensitivity cs)
{
    // QString::contains finds an empty string in any text, so without this every page with a text
    // item would match.
    if (text.isEmpty())
        return false;
    // Each item is searched by itself, so a phrase split over two items is not found.
    return std::any_of(page.items.cbegin(), page.items.cend(), [&](const ReportItem& it) {
        return it.kind == ItemKind::Text && it.text.contains(text, cs);
    });
}

QList<int> SearchPages(const ReportDocument& doc, const QString& text, Qt::CaseSensitivity cs)
{
    QList<int> hits;
    for (int p = 0; p < doc.pages.size(); ++p)
        if (PageContainsText(doc.pages[p], text, cs))
            hits.append(p + 1);
    return hits;
}

} // namespace tovik
