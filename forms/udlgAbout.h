#pragma once
#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QTextEdit;

namespace Ui {
class TdlgAbout;
}

namespace tovik {

class TGifAnimator;
class TLinkLabel;
class TStrList;
class TsiLang;

// The About window: the header picture with the file version over it, the
// title strip, the animated puzzle that fills itself while the mouse moves
// over it, the maker's links and the notice in the active language. A click
// on the picture, the free part of the title strip or of the middle panel
// closes it; labels, links, the animation and the notice keep it open, and
// so does Escape.
class TdlgAbout : public QDialog {
    Q_OBJECT
public:
    explicit TdlgAbout(QWidget* parent = nullptr);
    ~TdlgAbout() override;

    // Loads the notice (FormShow), then shows the window modally. A missing
    // notice raises EResNotFound before anything is shown.
    int exec() override;

    QFrame* pnlTop = nullptr;
    QLabel* imgSudoku = nullptr;
    QLabel* Version = nullptr;
    QFrame* pnlComments = nullptr;
    QFrame* pnlCLeft = nullptr;
    QLabel* lblSudoku = nullptr;
    QFrame* pnlClient = nullptr;
    QFrame* pnlLeft = nullptr;
    TGifAnimator* JvGIFAnimator = nullptr;
    QFrame* pnlCBottom = nullptr;
    QLabel* lblModified = nullptr;
    QLabel* JvlblWeb2 = nullptr;
    TLinkLabel* LMDSLBramwel = nullptr;
    QLabel* JvlblEMail = nullptr;
    TLinkLabel* LMDslEMail = nullptr;
    QLabel* lblSolverCredit = nullptr;
    QLabel* JvlblWeb1 = nullptr;
    TLinkLabel* LMDSimpleLabel1 = nullptr;
    QLabel* lblDownload = nullptr;
    TLinkLabel* LMDSLPuzzleSource = nullptr;
    QFrame* pnlBottom = nullptr;
    QFrame* pnlBLeft = nullptr;
    QFrame* pnlBRight = nullptr;
    QTextEdit* reNotes = nullptr;
    TsiLang* siLang = nullptr;
    TStrList* StrList = nullptr;

    // The message the notice's handlers post to the window (WM_USER + 500).
    static constexpr int kMyMemoEnter = 1524;

public slots:
    void FormCreate(QObject* sender);
    void FormShow(QObject* sender);
    void FormClick(QObject* sender);
    void FormClose(QObject* sender);
    void JvGIFAnimatorMouseMove(QObject* sender);
    void reNotesEnter(QObject* sender);
    void reNotesKeyDown(QObject* sender);
    void reNotesKeyPress(QObject* sender);

protected:
    void done(int result) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WMMYMEMOENTER();
    void PostMyMemoEnter();

    std::unique_ptr<Ui::TdlgAbout> ui;
    QObject* pressedOn_ = nullptr; // where the left button went down, for FormClick
};

// The open About window; null while there is none.
extern TdlgAbout* dlgAbout;

} // namespace tovik
