/*
 * Keeps a caption exactly as given while displaying a copy whose line breaks are all newlines.
 */
#include "platform/Label.h"

namespace tovik {

TLabel::TLabel(QWidget* parent)
    : QLabel(parent)
{
}

void TLabel::SetCaption(const QString& caption)
{
    caption_ = caption;
    QString shown = caption;
    // CR LF pairs go first, or each would turn into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    setText(shown);
}

} // namespace tovik
