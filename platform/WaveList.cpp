#include "platform/WaveList.h"

#include "platform/Exceptions.h"
#include "platform/Log.h"
#include "platform/SoundService.h"

namespace tovik {

TWaveList::TWaveList(QObject* parent)
    : QObject(parent)
{
    // In the order of TSound: messages name their sound by its index.
    items_ = {
        {QStringLiteral("applause"), QStringLiteral(":/sounds/applause.wav")},
        {QStringLiteral("oh no"), QStringLiteral(":/sounds/ohno.wav")},
        {QStringLiteral("okay"), QStringLiteral(":/sounds/okay.wav")},
        {QStringLiteral("oooh"), QStringLiteral(":/sounds/oooh.wav")},
        {QStringLiteral("uh oh"), QStringLiteral(":/sounds/uhoh.wav")},
        {QStringLiteral("yes"), QStringLiteral(":/sounds/yes.wav")},
        {QStringLiteral("ding-dong"), QStringLiteral(":/sounds/dingdong.wav")},
    };
}

QStringList TWaveList::Descriptions() const
{
    QStringList d;
    for (const Item& i : items_)
        d.append(i.Description);
    return d;
}

bool TWaveList::Play(int index) const
{
    if (index < 0 || index >= items_.size()) {
        qCWarning(lcPlatform) << "sound list: no sound number" << index << "of" << items_.size();
        return false;
    }
    try {
        tovik::SoundService::play(items_.at(index).Resource);
    } catch (...) {
        // A sound is never worth aborting the caller.
        qCWarning(lcPlatform) << "sound not played:" << items_.at(index).Resource << "-" << CurrentExceptionText();
    }
    return true;
}

} // namespace tovik
