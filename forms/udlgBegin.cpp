/*
 * Builds a fixed 600 by 419 splash window that never takes the focus, writes the program's file
 * version on it and keeps one line of text blinking. The constructor does all the setup, and
 * FormCreate comes last because it reads ExeInfo and writes to lblVersion. From then on
 * twinkleTimer_ drives twinkle, which picks the next colour from noticeColor_ and passes it to
 * setNoticeColor.
 */
#include "udlgBegin.h"

#include "platform/ExeInfo.h"
#include "platform/FormEffect.h"
#include "ui_udlgBegin.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace tovik {

namespace {

const QColor kBand(185, 209, 234);  // the active caption's gradient colour
const QColor kOrange(237, 124, 48);
const QColor kNotice(16, 37, 43);
const QColor kFuchsia(255, 0, 255);

} // namespace

TdlgBegin::TdlgBegin(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , ui_(new Ui::TdlgBegin)
{
    ui_->setupUi(this);
    img = ui_->img;
    lblVersion = ui_->lblVersion;
    lblProgram = ui_->lblProgram;
    LMDSimpleLabel = ui_->LMDSimpleLabel;
    LMDForm = new TFormEffect(this, TFormEffect::deExplodeExt);
    LMDForm->setObjectName(QStringLiteral("LMDForm"));
    ExeInfo = new TExeInfo(this);

    // Fixed pixels: the window does not grow with the desktop's text size.
    setFixedSize(600, 419);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    img->setPixmap(QPixmap(QStringLiteral(":/pictures/splash.png")));
    // Own style sheets, so the game's style leaves these as they are.
    lblVersion->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-family: \"Arial Rounded MT Bold\";"
                                             " font-size: 27px; font-weight: normal; font-style: normal; border: none; padding: 0; }")
                                  .arg(kBand.name(), kOrange.name()));
    LMDSimpleLabel->setStyleSheet(QStringLiteral("QLabel { background: transparent; color: white; font-family: \"Segoe UI\";"
                                                 " font-size: 12px; border: none; padding: 0; }"));
    // Gives noticeColor_ its first value, so the first timer tick switches to fuchsia.
    setNoticeColor(kNotice);

    // Needs the fixed size set above. On a free area of 1920 by 1040 at the origin, (959, 519)
    // minus (299, 209) puts the corner at (660, 310).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    twinkleTimer_ = new QTimer(this);
    twinkleTimer_->setObjectName(QStringLiteral("twinkleTimer"));
    connect(twinkleTimer_, &QTimer::timeout, this, &TdlgBegin::twinkle);
    twinkleTimer_->start(kTwinkleMs);

    FormCreate(this);
}

TdlgBegin::~TdlgBegin()
{
    FormDestroy(this);
    // Frees only the struct of pointers; the labels are children of the window and go with it.
    delete ui_;
}

void TdlgBegin::FormCreate(QObject*)
{
    lblVersion->setText(QStringLiteral("TovikSudoku ") + ExeInfo->FileVersion());
}

void TdlgBegin::FormDestroy(QObject*)
{
}

void TdlgBegin::twinkle()
{
    // One colour lasts kTwinkleMs, so a full blink takes 800 ms.
    setNoticeColor(noticeColor_ == kFuchsia ? kNotice : kFuchsia);
}

void TdlgBegin::setNoticeColor(const QColor& c)
{
    // Kept in step with the style sheet, since twinkle decides by this field and not by the label.
    noticeColor_ = c;
    lblProgram->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-family: \"Segoe UI\";"
                                             " font-size: 13px; font-style: italic; border: none; padding: 0; }")
                                  .arg(kBand.name(), c.name()));
}

} // namespace tovik
