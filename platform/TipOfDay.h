#pragma once
#include <QDialog>
#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace tovik {

// Settings of one button of the tip dialog; the window's translator reaches
// them as "<component>.ButtonNext.Caption".
class TTipOfDayButton : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
public:
    using QObject::QObject;
    QString Caption;
};

// The tip-of-the-day component: a list of tips and the texts of a modal
// dialog that shows one tip at a time. Execute shows it (through the dialog
// service, as the custom dialog "JvTipOfDay"), opening on a tip chosen at
// random; Next steps through the list and wraps; the dialog's check box is
// the option toShowOnStartUp and writes it back when the dialog closes.
//
// With toShowWhenFormShown, a component created on a window shows itself once
// by itself: when that window is first activated while on screen, it posts
// itself a call and, when the event loop delivers it, shows the dialog if
// toShowOnStartUp is on at that moment. Either way it then stops watching.
class TTipOfDay : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString HeaderText MEMBER HeaderText)
    Q_PROPERTY(QString CheckBoxText MEMBER CheckBoxText)
    Q_PROPERTY(QStringList Tips MEMBER Tips)
    Q_PROPERTY(QObject* ButtonNext READ ButtonNextObject CONSTANT)
    Q_PROPERTY(QObject* ButtonClose READ ButtonCloseObject CONSTANT)
public:
    enum TOption { toShowOnStartUp = 0x1, toShowWhenFormShown = 0x2 };
    Q_DECLARE_FLAGS(TOptions, TOption)

    // Picks the first tip: a number in 0..count-1 (count >= 1).
    using RandomSource = std::function<int(int count)>;

    // form: the window whose first activation the show at start waits for
    // (may be null: no show at start).
    explicit TTipOfDay(QWidget* form = nullptr);

    QString Title;
    QString HeaderText;
    QString CheckBoxText;
    QStringList Tips;
    TTipOfDayButton* const ButtonNext;
    TTipOfDayButton* const ButtonClose;
    TOptions Options;

    bool ShowOnStartUp() const { return Options.testFlag(toShowOnStartUp); }
    void SetShowOnStartUp(bool on) { Options.setFlag(toShowOnStartUp, on); }

    // Shows the dialog modally and returns when it is closed.
    void Execute();

    // Replaces the clock-seeded choice of the first tip; an empty function
    // restores it.
    void SetRandomSource(RandomSource source) { random_ = std::move(source); }
    // The default choice: a generator seeded from the clock, made afresh at
    // every call, so each of the count numbers is equally likely.
    static int ClockRandom(int count);

    // True until the show at start has been handled (or when there is none
    // to wait for).
    bool WaitingForStart() const { return watching_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowAtStart();
    QObject* ButtonNextObject() const { return ButtonNext; }
    QObject* ButtonCloseObject() const { return ButtonClose; }

    QPointer<QWidget> form_;
    RandomSource random_;
    bool watching_ = false;
    bool posted_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TTipOfDay::TOptions)

// The dialog window itself, built from the component's texts; Execute runs
// it. Its size holds the longest tip of the list, so no tip is ever cut off
// and stepping through them never resizes the window.
class TTipOfDayWindow : public QDialog {
    Q_OBJECT
public:
    TTipOfDayWindow(const TTipOfDay& tips, int first, QWidget* parent = nullptr);

    int CurrentTip() const { return current_; }
    bool ShowOnStartUp() const;

    QLabel* Header = nullptr;
    QLabel* Tip = nullptr;
    QCheckBox* ShowCheck = nullptr;
    QPushButton* NextButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // Width of the tip text; the height follows the longest tip.
    static constexpr int kTipWidth = 380;

private:
    void ShowTip(int index);

    QStringList tips_;
    int current_ = 0;
};

} // namespace tovik
