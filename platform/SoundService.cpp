#include "platform/SoundService.h"

#include "hooks/Hooks.h"
#include "platform/Exceptions.h"
#include "platform/Log.h"

#include <QApplication>
#include <QHash>
#include <QSoundEffect>
#include <QUrl>

namespace tovik {

namespace {
struct State {
    QStringList requested;
    bool muted = hooks::Read(hooks::Hook::Mute) == QLatin1String("1");
    QHash<QString, QSoundEffect*> effects;
};
State& state()
{
    static State s;
    return s;
}
} // namespace

void SoundService::play(const QString& resourcePath)
{
    State& s = state();
    s.requested.append(resourcePath);
    if (s.muted || !qApp)
        return;
    try {
        QSoundEffect*& effect = s.effects[resourcePath];
        if (!effect) {
            effect = new QSoundEffect(qApp);
            effect->setSource(QUrl(QStringLiteral("qrc") + resourcePath));
        }
        effect->play(); // asynchronous
    } catch (...) {
        // A sound is never worth aborting the caller.
        qCWarning(lcPlatform) << "sound not played:" << resourcePath << "-" << CurrentExceptionText();
    }
}

void SoundService::beep()
{
    State& s = state();
    s.requested.append(QStringLiteral("beep"));
    if (!s.muted)
        QApplication::beep();
}

const QStringList& SoundService::requested() { return state().requested; }
void SoundService::clearRequested() { state().requested.clear(); }
void SoundService::setMuted(bool muted) { state().muted = muted; }

} // namespace tovik
