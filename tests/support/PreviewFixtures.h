#pragma once
// A preview window on a finished fixture report, for the window's tests.
#include "support/ReportFixtures.h"

#include <QPointer>

#include <memory>

namespace tovik {
class TAction;
class TViewRel;
} // namespace tovik

namespace tovik::test {

// Records of the 7-page fixture report.
constexpr int kSevenPages = 80;

// Prepares a fixture report of `rows` records and opens a preview window on
// its printer, shown (in the data module's language when there is one).
// The window is closed and freed with the object.
struct OpenPreview {
    explicit OpenPreview(int rows = kSevenPages, PageOrientation orientation = PageOrientation::Portrait);
    ~OpenPreview();
    OpenPreview(const OpenPreview&) = delete;
    OpenPreview& operator=(const OpenPreview&) = delete;

    TViewRel* operator->() const { return window.data(); }
    // The page the window shows.
    int Page() const;
    // Runs an action as its button does: its enabled state first.
    bool Run(TAction* action) const;

    std::unique_ptr<PuzzleLikeReport> fixture;
    QPointer<TViewRel> window;
};

} // namespace tovik::test
