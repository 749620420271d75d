#include "platform/TipOfDay.h"

#include "platform/DialogService.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace tovik {

TTipOfDay::TTipOfDay(QWidget* form)
    : QObject(form)
    , ButtonNext(new TTipOfDayButton(this))
    , ButtonClose(new TTipOfDayButton(this))
    , form_(form)
{
    ButtonNext->setObjectName(QStringLiteral("ButtonNext"));
    ButtonClose->setObjectName(QStringLiteral("ButtonClose"));
    if (form) {
        form->installEventFilter(this);
        watching_ = true;
    }
}

int TTipOfDay::ClockRandom(int count)
{
    if (count <= 1)
        return 0;
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    QRandomGenerator generator(static_cast<quint32>(now ^ (now >> 32)));
    return static_cast<int>(generator.bounded(static_cast<quint32>(count)));
}

void TTipOfDay::Execute()
{
    const int count = static_cast<int>(Tips.size());
    int first = 0;
    if (count > 0) {
        first = random_ ? random_(count) : ClockRandom(count);
        first = ((first % count) + count) % count;
    }

    DialogRequest r;
    r.kind = DialogKind::Custom;
    r.name = QStringLiteral("JvTipOfDay");
    r.parent = form_;
    r.caption = Title;
    r.title = HeaderText;
    r.text = Tips.value(first);
    r.buttons = {DialogButton::Close};
    r.buttonTitles = {ButtonClose->Caption};
    r.defaultButton = DialogButton::Close;
    r.verificationText = CheckBoxText;
    r.verificationChecked = ShowOnStartUp();
    r.run = [this, first](QWidget* parent) {
        TTipOfDayWindow window(*this, first, parent);
        window.exec();
        DialogResult result;
        result.button = DialogButton::Close;
        result.verificationChecked = window.ShowOnStartUp();
        return result;
    };
    const DialogResult result = DialogService::show(r);
    SetShowOnStartUp(result.verificationChecked);
}

bool TTipOfDay::eventFilter(QObject* watched, QEvent* event)
{
    if (watching_ && !posted_ && watched == form_ && event->type() == QEvent::WindowActivate
        && form_->isVisible()) {
        // Shown from the event loop, once the activation has been handled.
        posted_ = true;
        QMetaObject::invokeMethod(this, &TTipOfDay::ShowAtStart, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void TTipOfDay::ShowAtStart()
{
    watching_ = false;
    if (form_)
        form_->removeEventFilter(this);
    if (form_ && Options.testFlag(toShowWhenFormShown) && ShowOnStartUp())
        Execute();
}

namespace {

// Short tips still get a box of some height.
constexpr int kMinTipLines = 5;

} // namespace

TTipOfDayWindow::TTipOfDayWindow(const TTipOfDay& tips, int first, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , tips_(tips.Tips)
{
    setObjectName(QStringLiteral("TipOfDayWindow"));
    setWindowTitle(tips.Title);
    setModal(true);
    // The dialog's surface is the button face (under the game's style, the
    // face the style gives every dialog).
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("TipPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setStyleSheet(QStringLiteral("QFrame#TipPanel { background-color: palette(base);"
                                        " border: 1px solid palette(mid); }"));

    Header = new QLabel(tips.HeaderText, panel);
    Header->setObjectName(QStringLiteral("Header"));
    Header->setTextFormat(Qt::PlainText);
    Header->setWordWrap(true);
    // Fixed fonts of the dialog, whatever the application's style says.
    Header->setStyleSheet(QStringLiteral(
        "QLabel { font-family: 'Times New Roman'; font-size: 20px; font-weight: bold; background: transparent; }"));
    QFont headerFont(QStringLiteral("Times New Roman"));
    headerFont.setPixelSize(20);
    headerFont.setBold(true);
    Header->setFont(headerFont);

    auto* rule = new QFrame(panel);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    Tip = new QLabel(panel);
    Tip->setObjectName(QStringLiteral("Tip"));
    Tip->setTextFormat(Qt::PlainText);
    Tip->setWordWrap(true);
    Tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Tip->setStyleSheet(QStringLiteral(
        "QLabel { color: black; font-family: Tahoma; font-size: 12px; background: transparent; }"));
    QFont tipFont(QStringLiteral("Tahoma"));
    tipFont.setPixelSize(12);
    Tip->setFont(tipFont);
    QPalette tipPalette = Tip->palette();
    tipPalette.setColor(QPalette::WindowText, Qt::black);
    Tip->setPalette(tipPalette);
    Tip->ensurePolished();
    // Tall enough for the longest tip at the fixed width.
    const QFontMetrics fm(Tip->font());
    int height = fm.lineSpacing() * kMinTipLines;
    for (const QString& t : tips_)
        height = std::max(height, fm.boundingRect(QRect(0, 0, kTipWidth, 100000), Qt::TextWordWrap, t).height());
    Tip->setFixedSize(kTipWidth, height);

    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(16, 12, 16, 14);
    inner->setSpacing(8);
    inner->addWidget(Header);
    inner->addWidget(rule);
    inner->addWidget(Tip);

    ShowCheck = new QCheckBox(tips.CheckBoxText, this);
    ShowCheck->setObjectName(QStringLiteral("ShowCheck"));
    ShowCheck->setChecked(tips.ShowOnStartUp());

    NextButton = new QPushButton(tips.ButtonNext->Caption, this);
    NextButton->setObjectName(QStringLiteral("NextButton"));
    NextButton->setAutoDefault(false);
    NextButton->setEnabled(tips_.size() >= 2);
    connect(NextButton, &QPushButton::clicked, this, [this] { ShowTip(current_ + 1); });

    CloseButton = new QPushButton(tips.ButtonClose->Caption, this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ShowCheck);
    buttons->addStretch(1);
    buttons->addSpacing(12);
    buttons->addWidget(NextButton);
    buttons->addWidget(CloseButton);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(12);
    outer->addWidget(panel);
    outer->addLayout(buttons);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    ShowTip(first);
    CloseButton->setFocus();
}

bool TTipOfDayWindow::ShowOnStartUp() const
{
    return ShowCheck->isChecked();
}

void TTipOfDayWindow::ShowTip(int index)
{
    const int count = static_cast<int>(tips_.size());
    current_ = count > 0 ? ((index % count) + count) % count : 0;
    Tip->setText(tips_.value(current_));
}

} // namespace tovik
