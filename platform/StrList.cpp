#include "platform/StrList.h"

namespace tovik {

TStrList::TStrList(QObject* parent)
    : QObject(parent)
{
}

QString TStrList::Fetch(int index) const
{
    if (index < 0 || index >= items_.size())
        return {};
    return items_.at(index);
}

} // namespace tovik
