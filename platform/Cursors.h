#pragma once
#include <QCursor>

// The application's cursor table: numbered cursors that controls declared
// with that number show. Entry 1 is the program's pointing hand.
namespace tovik {

void SetScreenCursor(int index, const QCursor& cursor);
// The cursor at index; the arrow when none was installed there.
QCursor ScreenCursor(int index);
bool HasScreenCursor(int index);

// The hourglass cursor over the whole application from Begin until End or
// destruction, while records are written.
class THourglass {
public:
    THourglass() = default;
    ~THourglass();
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
    void Begin();
    void End();

private:
    bool on_ = false;
};

} // namespace tovik
