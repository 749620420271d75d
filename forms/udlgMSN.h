#pragma once
#include <QWidget>

class QLabel;
class QMovie;

namespace Ui {
class TdlgMSN;
}

namespace tovik {

class TsiLang;

// The busy notice of the statistics chart: a spinning pinwheel and three
// lines asking the player to wait. It takes no input; the statistics window
// moves, shows and frees it.
class TdlgMSN : public QWidget {
    Q_OBJECT
public:
    static constexpr int kClientHeight = 94;

    explicit TdlgMSN(QWidget* parent = nullptr);
    ~TdlgMSN() override;

    QLabel* GIFAnimator = nullptr;
    QLabel* LMDlbl1 = nullptr;
    QLabel* LMDlbl2 = nullptr;
    QLabel* LMDlbl3 = nullptr;
    QMovie* Animation = nullptr;
    TsiLang* siLang = nullptr;

private:
    Ui::TdlgMSN* ui;
};

// The notice while it exists, null otherwise.
extern TdlgMSN* dlgMSN;

} // namespace tovik
