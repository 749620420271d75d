#pragma once
#include <QCursor>

// The application's cursor table: numbered cursors that controls declared
// with that number show. Entry 1 is the program's pointing hand.
namespace tovik {

void SetScreenCursor(int index, const QCursor& cursor);
// The cursor at index; the arrow when none was installed there.
QCursor ScreenCursor(int index);
bool HasScreenCursor(int index);

// The program's pointing hand, the cursor resource MYCURSOR (hot spot at
// column 5, row 0); the system's pointing hand should the picture be missing.
QCursor LoadMyCursor();

// The hourglass cursor over the whole application from Begin until End or
// destruction, restored on every way out: while records are written, a
// query runs or the update server answers.
class THourglass {
public:
    enum TStart { Now };
    THourglass() = default;
    // Begun at once: the hourglass for the life of the object.
    explicit THourglass(TStart) { Begin(); }
    ~THourglass();
    THourglass(const THourglass&) = delete;
    THourglass& operator=(const THourglass&) = delete;
    void Begin();
    void End();

private:
    bool on_ = false;
};

} // namespace tovik
