/*
 * Keeps one table of numbered cursors for the whole process, and shows the wait cursor through an
 * object that pairs its own start and end.
 */
#include "platform/Cursors.h"

#include <QApplication>
#include <QHash>
#include <QPixmap>

namespace tovik {

namespace {
QHash<int, QCursor>& table()
{
    // Built at the first call, so the table does not depend on the order in which globals are
    // initialised.
    static QHash<int, QCursor> cursors;
    return cursors;
}
} // namespace

void SetScreenCursor(int index, const QCursor& cursor)
{
    table().insert(index, cursor);
}

QCursor ScreenCursor(int index)
{
    return table().value(index, QCursor(Qt::ArrowCursor));
}

bool HasScreenCursor(int index)
{
    return table().contains(index);
}

QCursor LoadMyCursor()
{
    const QPixmap pixmap(QStringLiteral(":/pictures/MYCURSOR.png"));
    if (pixmap.isNull())
        return QCursor(Qt::PointingHandCursor);
    return QCursor(pixmap, 5, 0);
}

THourglass::~THourglass()
{
    End();
}

void THourglass::Begin()
{
    // Qt stacks override cursors, and a second push would need a second restore. The flag holds
    // each object to one.
    if (on_)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    on_ = true;
}

void THourglass::End()
{
    if (!on_)
        return;
    QApplication::restoreOverrideCursor();
    on_ = false;
}

} // namespace tovik
