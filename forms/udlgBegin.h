#pragma once
#include <QColor>
#include <QWidget>

class QLabel;
class QTimer;

namespace Ui {
class TdlgBegin;
}

namespace tovik {

class TExeInfo;
class TFormEffect;

// The splash window: artwork with the program's name, the name and file
// version, and a twinkling notice. Shown while the program starts; takes no
// input and is never the main window.
class TdlgBegin : public QWidget {
    Q_OBJECT
public:
    explicit TdlgBegin(QWidget* parent = nullptr);
    ~TdlgBegin() override;

    QLabel* img = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblProgram = nullptr;
    QLabel* LMDSimpleLabel = nullptr;
    TFormEffect* LMDForm = nullptr;
    TExeInfo* ExeInfo = nullptr;

    // The colour the notice shows at this moment.
    QColor noticeColor() const { return noticeColor_; }

    static constexpr int kTwinkleMs = 400;

public slots:
    void FormCreate(QObject* sender);
    void FormDestroy(QObject* sender);

private:
    void twinkle();
    void setNoticeColor(const QColor& c);

    Ui::TdlgBegin* ui_;
    QTimer* twinkleTimer_ = nullptr;
    QColor noticeColor_;
};

} // namespace tovik
