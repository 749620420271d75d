#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

namespace tovik {

// The entries of the game's sound list, in its order; message boxes pick
// their sound by it.
enum TSound : int { sndApplause, sndOhNo, sndOkay, sndOooh, sndUhOh, sndYes, sndDingDong };

// The resource sound UHOH, played when a key is refused while sounds are on;
// not an entry of the list.
inline constexpr const char* kSoundUHOH = ":/sounds/UHOH.wav";

// The game's sounds, picked by index. Playing goes through the sound service:
// it never blocks and never raises; an index outside the list plays nothing.
class TWaveList : public QObject {
    Q_OBJECT
public:
    struct Item {
        QString Description;
        QString Resource; // resource path of the WAVE file
    };

    explicit TWaveList(QObject* parent = nullptr);

    int Count() const { return static_cast<int>(items_.size()); }
    Item Items(int index) const { return items_.value(index); }
    QStringList Descriptions() const;
    // Starts the sound and returns at once; false for an index outside the list.
    bool Play(int index) const;

private:
    QList<Item> items_;
};

} // namespace tovik
