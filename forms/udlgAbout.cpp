#include "udlgAbout.h"
#include "ui_udlgAbout.h"

#include "forms/AboutMessages.h"
#include "forms/udlgDM.h"
#include "platform/ExeInfo.h"
#include "platform/GifAnimator.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/LinkLabel.h"
#include "platform/RichTextResource.h"
#include "platform/SecondaryWindow.h"
#include "platform/StrList.h"
#include "platform/WebAddresses.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTextEdit>

namespace tovik {

TdlgAbout* dlgAbout = nullptr;

namespace {

// The window's own fonts and colours, whatever the game's style: the
// panels show the window's background, the text keeps its colours.
const char* const kLook =
    "QWidget { font-family: Tahoma; font-size: 11px; }"
    "QFrame { background: transparent; border: none; }"
    "QLabel { color: black; padding: 0px; }"
    "#Version { color: white; font-size: 12px; font-style: italic; }"
    "#lblSudoku { color: #008080; font-size: 16px; padding-right: 6px; }" // off the window's edge
    "#JvlblWeb1, #JvlblWeb2, #JvlblEMail { font-size: 12px; }"
    "#LMDSLBramwel, #LMDslEMail, #LMDSimpleLabel1, #LMDSLPuzzleSource { color: blue; font-size: 12px; }"
    "#LMDslEMail { text-decoration: underline; }"
    "#reNotes { color: black; padding: 0px; }";

} // namespace

TdlgAbout::TdlgAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TdlgAbout>())
{
    ui->setupUi(this);
    pnlTop = ui->pnlTop;
    imgSudoku = ui->imgSudoku;
    Version = ui->Version;
    pnlComments = ui->pnlComments;
    pnlCLeft = ui->pnlCLeft;
    lblSudoku = ui->lblSudoku;
    pnlClient = ui->pnlClient;
    pnlLeft = ui->pnlLeft;
    JvGIFAnimator = ui->JvGIFAnimator;
    pnlCBottom = ui->pnlCBottom;
    lblModified = ui->lblModified;
    JvlblWeb2 = ui->JvlblWeb2;
    LMDSLBramwel = ui->LMDSLBramwel;
    JvlblEMail = ui->JvlblEMail;
    LMDslEMail = ui->LMDslEMail;
    lblSolverCredit = ui->lblSolverCredit;
    JvlblWeb1 = ui->JvlblWeb1;
    LMDSimpleLabel1 = ui->LMDSimpleLabel1;
    lblDownload = ui->lblDownload;
    LMDSLPuzzleSource = ui->LMDSLPuzzleSource;
    pnlBottom = ui->pnlBottom;
    pnlBLeft = ui->pnlBLeft;
    pnlBRight = ui->pnlBRight;
    reNotes = ui->reNotes;

    setStyleSheet(QString::fromLatin1(kLook));
    resize(580, 614);
    // Over the header picture's top-left corner.
    Version->raise();

    // The links: web sites by their host names, the mail address as it is.
    const QList<QPair<TLinkLabel*, QString>> webLinks = {{LMDSLBramwel, MakerWebAddress()},
                                                         {LMDSimpleLabel1, SolverWebAddress()},
                                                         {LMDSLPuzzleSource, PuzzleSourceAddress()}};
    for (const auto& [link, address] : webLinks) {
        link->SetJumpTarget(address);
        link->setText(HostOf(address));
    }
    LMDslEMail->setText(MakerMailAddress());

    // A click belongs to the component under the mouse, never to the panel
    // behind it: only the picture, the two panels and the window itself close.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_NoMousePropagation);
    for (QObject* o : std::initializer_list<QObject*>{this, imgSudoku, pnlComments, pnlClient})
        o->installEventFilter(this);

    JvGIFAnimator->SetLoop(false);
    connect(JvGIFAnimator, &TGifAnimator::MouseMove, this, [this] { JvGIFAnimatorMouseMove(JvGIFAnimator); });

    reNotes->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reNotes->installEventFilter(this);
    reNotes->viewport()->installEventFilter(this);
    connect(reNotes, &QTextEdit::textChanged, this, [this] { reNotesEnter(reNotes); });

    KeepOpenOnEscape(this);

    StrList = new TStrList(this);
    StrList->setObjectName(QStringLiteral("StrList"));
    StrList->SetItems({QStringLiteral("Versão")});
    // Last of the component tree: it translates what exists by then.
    siLang = new TsiLang(this, QStringLiteral(":/translations/TdlgAbout.tsv"),
                         dlgDM ? dlgDM->siLangDispatcher : nullptr);

    CentreOn(this, parent);
    FormCreate(this);
    dlgAbout = this;
}

TdlgAbout::~TdlgAbout()
{
    if (dlgAbout == this)
        dlgAbout = nullptr;
}

void TdlgAbout::FormCreate(QObject*)
{
    // The executable's own version entry, as the main window shows it.
    Version->setText(StrList->Fetch(abtVersion) + QStringLiteral(" ") + TExeInfo().FileVersion());
    Version->adjustSize();

    // Both pictures are opened before either is loaded; the files close on
    // every way out.
    QFile puzzle(QStringLiteral(":/pictures/PUZZLE.gif"));
    QFile background(QStringLiteral(":/pictures/BACKGROUND.png"));
    if (!puzzle.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource PUZZLE not found"));
    if (!background.open(QIODevice::ReadOnly))
        throw EResNotFound(QStringLiteral("Resource BACKGROUND not found"));
    if (!JvGIFAnimator->LoadFromStream(&puzzle))
        throw EResNotFound(QStringLiteral("Resource PUZZLE is no animated picture"));
    QPixmap picture;
    if (!picture.loadFromData(background.readAll()))
        throw EResNotFound(QStringLiteral("Resource BACKGROUND is no picture"));
    imgSudoku->setPixmap(picture);
}

int TdlgAbout::exec()
{
    FormShow(this);
    return QDialog::exec();
}

void TdlgAbout::FormShow(QObject*)
{
    const int language = dlgDM ? dlgDM->siLangDispatcher->ActiveLanguage() : siLang->ActiveLanguage();
    reNotes->setHtml(LoadRichText(QStringLiteral("WARNING_"), language));
}

void TdlgAbout::FormClick(QObject*)
{
    close();
}

void TdlgAbout::done(int result)
{
    FormClose(this);
    QDialog::done(result);
}

void TdlgAbout::FormClose(QObject*)
{
    JvGIFAnimator->SetAnimate(false);
    JvGIFAnimator->SetFrameIndex(0);
}

void TdlgAbout::JvGIFAnimatorMouseMove(QObject*)
{
    // A pass that runs already goes on undisturbed.
    JvGIFAnimator->SetAnimate(true);
}

void TdlgAbout::reNotesEnter(QObject*)
{
    PostMyMemoEnter();
}

void TdlgAbout::reNotesKeyDown(QObject*)
{
    PostMyMemoEnter();
}

void TdlgAbout::reNotesKeyPress(QObject*)
{
    PostMyMemoEnter();
}

void TdlgAbout::PostMyMemoEnter()
{
    // Posted, so it is handled once the notice has finished with the event.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(kMyMemoEnter)));
}

void TdlgAbout::WMMYMEMOENTER()
{
    // The read-only notice shows no caret.
    reNotes->setCursorWidth(0);
}

bool TdlgAbout::event(QEvent* event)
{
    if (event->type() == QEvent::Type(kMyMemoEnter)) {
        WMMYMEMOENTER();
        return true;
    }
    return QDialog::event(event);
}

bool TdlgAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == reNotes || watched == reNotes->viewport()) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::Enter:
            reNotesEnter(reNotes);
            break;
        case QEvent::KeyPress:
            reNotesKeyDown(reNotes);
            if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
                reNotesKeyPress(reNotes);
            break;
        default:
            break;
        }
        return QDialog::eventFilter(watched, event);
    }

    // A click: the left button goes down and comes up over the same one of
    // the window, the header picture, the title strip or the middle panel.
    if (event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            pressedOn_ = watched;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const bool click = watched == pressedOn_ && mouse->button() == Qt::LeftButton
                           && static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
        pressedOn_ = nullptr;
        if (click)
            FormClick(watched);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tovik
