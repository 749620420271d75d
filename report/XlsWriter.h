#pragma once
// A small writer of Excel 97-2003 workbooks: one worksheet of rows of cells,
// as BIFF8 records inside an OLE2 compound document. Numbers are written as
// numbers, texts through the shared string table; missing cells stay empty.
#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

namespace tovik {

struct XlsCell {
    int column = 0; // 0 = column A; at most 255
    std::variant<double, QString> value;
};
using XlsRow = QList<XlsCell>; // the row's cells, any order, one per column

// Row i of `rows` is sheet row i + 1; at most 65,536 rows. Raises
// EReportError when the sheet does not fit the format.
QByteArray EncodeXlsWorkbook(const QString& sheetName, const QList<XlsRow>& rows);

// The bytes of `stream` as the one stream `name` of a compound document.
QByteArray EncodeCompoundFile(const QString& name, QByteArray stream);

} // namespace tovik
