/*
 * Builds the article window once in the constructor, translator included, and leaves the text
 * empty until exec runs FormShow, which picks the language and fills title and text before the
 * modal loop starts.
 */
#include "udlgWiki.h"
#include "ui_udlgWiki.h"

#include "forms/udlgDM.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTranslator.h"
#include "platform/RichTextResource.h"
#include "platform/SecondaryWindow.h"
#include "platform/WebAddresses.h"

#include <QTextEdit>

namespace tovik {

TdlgWiki* dlgWiki = nullptr;

TdlgWiki::TdlgWiki(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TdlgWiki>())
{
    ui->setupUi(this);
    pnlTop = ui->pnlTop;
    pnlBottom = ui->pnlBottom;
    pnlLeft = ui->pnlLeft;
    pnlRight = ui->pnlRight;
    RichEdit = ui->RichEdit;

    // The article keeps its own look whatever the game's style.
    setStyleSheet(QStringLiteral("QWidget { font-family: Tahoma; font-size: 11px; }"
                                 "QFrame#pnlTop, QFrame#pnlBottom, QFrame#pnlLeft, QFrame#pnlRight"
                                 " { background: transparent; border: none; }"
                                 "#RichEdit { background-color: white; color: black; }"));
    resize(580, 614);
    // Read-only: scrolled and selected by mouse and keys, never changed.
    RichEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    KeepOpenOnEscape(this);

    siLang = new TsiLang(this, QStringLiteral(":/translations/TdlgWiki.tsv"),
                         dlgDM ? dlgDM->siLangDispatcher : nullptr);
    CentreOn(this, parent);
    // Set last: if an earlier step throws, the destructor never runs, and the global would be left
    // dangling.
    dlgWiki = this;
}

// Defined here because the unique_ptr needs the complete Ui::TdlgWiki to delete it, and the header
// only declares that type.
TdlgWiki::~TdlgWiki()
{
    // A window built later has taken the global over; destroying this one must not clear it.
    if (dlgWiki == this)
        dlgWiki = nullptr;
}

int TdlgWiki::exec()
{
    // Only this override calls FormShow, so a plain show() would bring up an empty text.
    FormShow(this);
    return QDialog::exec();
}

void TdlgWiki::FormShow(QObject*)
{
    const int language = dlgDM ? dlgDM->siLangDispatcher->ActiveLanguage() : siLang->ActiveLanguage();
    // Loaded before anything changes, so a failed load leaves title and text as they were.
    const QString article = LoadRichText(QStringLiteral("WIKIPEDIA_"), language);
    setWindowTitle(windowTitle() + QStringLiteral(" (") + ArticleAddress(language) + QStringLiteral(")"));
    RichEdit->setHtml(article);
}

} // namespace tovik
