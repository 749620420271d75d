/*
 * Sets the orientation, prepares the whole report and only then opens the preview on its printer,
 * so the window starts with finished pages.
 */
#include "support/PreviewFixtures.h"

#include "forms/uViewRel.h"
#include "platform/ActionList.h"
#include "report/PagePreview.h"

#include <QtTest>

namespace tovik::test {

OpenPreview::OpenPreview(int rows, PageOrientation orientation)
    : fixture(std::make_unique<PuzzleLikeReport>(rows))
{
    fixture->report.Page.orientation = orientation;
    fixture->report.Prepare();
    window = new TViewRel(fixture->report.QRPrinter());
    window->Show();
    if (!QTest::qWaitForWindowExposed(window.data()))
        qWarning("the preview window was not exposed");
}

OpenPreview::~OpenPreview()
{
    // Null if the window was already deleted elsewhere. It is freed here because the fixture,
    // whose printer it shows, is destroyed only after this body.
    if (window) {
        window->close();
        delete window.data();
    }
}

int OpenPreview::Page() const
{
    return window->QRPreview->PageNumber();
}

bool OpenPreview::Run(TAction* action) const
{
    return action->Execute();
}

} // namespace tovik::test
