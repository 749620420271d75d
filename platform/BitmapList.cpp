/*
 * Turns a picture number into a resource path, a pixmap, one glyph of it and finally an icon, each
 * step building on the one before. The number is the position in names_, so reordering the names
 * changes what existing numbers show. An index outside the list yields an empty result at each
 * step.
 */
#include "platform/BitmapList.h"

namespace tovik {

TBitmapList::TBitmapList(QObject* parent)
    : QObject(parent)
    , names_{QStringLiteral("open"), QStringLiteral("save"), QStringLiteral("print"),
             QStringLiteral("undo"), QStringLiteral("redo"), QStringLiteral("restart"),
             QStringLiteral("solve"), QStringLiteral("stop"), QStringLiteral("exit"),
             QStringLiteral("checked"), QStringLiteral("background")}
{
}

QString TBitmapList::Resource(int index) const
{
    if (index < 0 || index >= names_.size())
        return {};
    return QStringLiteral(":/pictures/%1.png").arg(names_.at(index));
}

QPixmap TBitmapList::Bitmap(int index) const
{
    const QString path = Resource(index);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QPixmap TBitmapList::Glyph(int index, bool disabled) const
{
    const QPixmap all = Bitmap(index);
    // A 32x16 picture passes as 32 = 2 * 16, and its disabled glyph is copied from x = 16. Any
    // other shape is one whole picture without a disabled glyph.
    if (all.isNull() || all.width() != 2 * all.height())
        return disabled ? QPixmap() : all;
    const int w = all.height();
    return all.copy(disabled ? w : 0, 0, w, w);
}

QIcon TBitmapList::Icon(int index) const
{
    QIcon icon;
    const QPixmap normal = Glyph(index, false);
    if (normal.isNull())
        return icon;
    icon.addPixmap(normal, QIcon::Normal);
    // Without a disabled glyph the icon holds the normal one alone, and Qt derives the greyed look
    // from it.
    const QPixmap off = Glyph(index, true);
    if (!off.isNull())
        icon.addPixmap(off, QIcon::Disabled);
    return icon;
}

} // namespace tovik
