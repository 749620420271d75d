/*
 * Builds the busy notice in one pass: it loads the form, starts the pinwheel, translates the lines
 * and then fixes the window's size to fit them. The translation must come before the measuring, or
 * the width would suit the wrong language.
 */
#include "udlgMSN.h"
#include "ui_udlgMSN.h"

#include "udlgDM.h"

#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMovie>

#include <algorithm>

namespace tovik {

TdlgMSN* dlgMSN = nullptr;

TdlgMSN::TdlgMSN(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(new Ui::TdlgMSN)
{
    ui->setupUi(this);
    // It never takes the focus from the window that is waiting.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without this a QWidget subclass does not paint its style sheet background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#dlgMSN { background-color: #d6eff3; }"
                                 "QLabel { color: black; font-family: Tahoma; font-size: 12px; }"));
    GIFAnimator = ui->GIFAnimator;
    LMDlbl1 = ui->LMDlbl1;
    LMDlbl2 = ui->LMDlbl2;
    LMDlbl3 = ui->LMDlbl3;

    Animation = new QMovie(QStringLiteral(":/pictures/pinwheel.gif"), QByteArray(), this);
    Animation->setObjectName(QStringLiteral("Animation"));
    // Decoded frames are kept, so later turns replay from memory.
    Animation->setCacheMode(QMovie::CacheAll);
    GIFAnimator->setMovie(Animation);
    Animation->jumpToFrame(12);
    Animation->start();

    siLang = new TsiLang(this, QStringLiteral(":/translations/TdlgMSN.tsv"),
                         dlgDM ? dlgDM->siLangDispatcher : nullptr);

    // The lines keep their font; a language whose line is longer widens the
    // notice instead of cutting the line.
    int width = 346;
    for (QLabel* l : {LMDlbl1, LMDlbl2, LMDlbl3}) {
        // Applies the style sheet's font first, so the right one is measured. A 280 pixel text at
        // x 100 needs 284, which widens the window to 392.
        l->ensurePolished();
        const int need = QFontMetrics(l->font()).horizontalAdvance(l->text()) + 4;
        l->resize(std::max(l->width(), need), l->height());
        width = std::max(width, l->x() + l->width() + 8);
    }
    setFixedSize(width, kClientHeight);
}

TdlgMSN::~TdlgMSN()
{
    delete ui;
}

} // namespace tovik
