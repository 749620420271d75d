/*
 * Opens a help file and shows it as a window with a contents tree, an optional keyword list and a
 * page browser. Tree entries, keywords, links and the start page all lead to the browser's
 * setSource, which fetches pages through loadResource from the open file. The resulting
 * sourceChanged signal brings the tree back in line with the page, and syncing_ keeps that step
 * from starting another navigation. The file has to be open before the window is built, since the
 * constructor reads its title, language, contents and index.
 */
#include "HelpWindow.h"
#include "Log.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace tovik::help {

namespace {

// Kept in lower case because QUrl lower-cases a scheme it is given, and the comparisons below are
// case-sensitive.
constexpr char kScheme[] = "chm";

// The label is made without a parent; the layout it is added to hands it to the page widget, which
// then owns it.
QLabel* heading(const QString& text, const char* name)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// The index's keywords in file order, a sub-keyword indented under its own.
void addKeywords(const QList<TocEntry>& entries, int depth, QListWidget* list)
{
    for (const TocEntry& e : entries) {
        // Giving the list to the constructor appends the item. At depth 2 the text starts with 8
        // spaces, which findKeyword trims off again; the target page travels in UserRole for
        // followIndex.
        auto* item = new QListWidgetItem(QString(depth * 4, QLatin1Char(' ')) + e.name, list);
        item->setData(Qt::UserRole, e.local);
        addKeywords(e.children, depth + 1, list);
    }
}

} // namespace

// Only a reference to the file is kept, so the file must stay alive for as long as pages are
// loaded.
HelpBrowser::HelpBrowser(const ChmFile& file, QString missingPageText, QWidget* parent)
    : QTextBrowser(parent), file_(file), missingPage_(std::move(missingPageText))
{
    setObjectName(QStringLiteral("browser"));
    // Links are ours to follow: pages inside the file here, the rest outside.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    // With link opening off, a click only emits anchorClicked, so followLink decides what happens
    // to it.
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

// Turns a path from the contents or index into an address the browser can load. In
// "/board.html#rules" the first '#' is at 11, so the fragment is what follows from 12, "rules".
QUrl HelpBrowser::UrlOf(const QString& pathInFile)
{
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    const qsizetype hash = pathInFile.indexOf(QLatin1Char('#'));
    // DecodedMode takes a '%' in a file name literally. loadResource asks for the path fully
    // decoded, so it gets the same name back.
    url.setPath(NormalizePath(pathInFile), QUrl::DecodedMode);
    if (hash >= 0)
        url.setFragment(pathInFile.mid(hash + 1));
    return url;
}

// The browser calls this for the page itself and for its images and style sheets. Any scheme but
// ours yields an empty result, so a page cannot pull in files from the disk or the web this way.
QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    QUrl url = name;
    if (url.isRelative()) {
        // Before the first page there is no source to resolve against, so the root of the file
        // serves. Later, "pic.gif" on "chm:/sub/a.html" becomes "chm:/sub/pic.gif".
        const QUrl base = source().isEmpty() ? UrlOf(QStringLiteral("/")) : source();
        url = base.resolved(name);
    }
    if (url.scheme() != QLatin1String(kScheme))
        return {};
    const std::optional<QByteArray> data = file_.read(url.path(QUrl::FullyDecoded));
    if (!data) {
        qCWarning(lcHelp) << "not in the help file:" << url.path(QUrl::FullyDecoded);
        // A missing page gets a readable notice in its place, a missing image or style sheet only
        // the log line. The two-argument arg fills both places in one pass, so a "%1" within a
        // path is not replaced.
        if (type == QTextDocument::HtmlResource)
            return QStringLiteral("<html><body><p>%1</p><p>%2</p></body></html>")
                .arg(missingPage_.toHtmlEscaped(), url.path(QUrl::FullyDecoded).toHtmlEscaped());
        return {};
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(*data);
    return *data;
}

void HelpBrowser::followLink(const QUrl& url)
{
    if (url.scheme() == QLatin1String(kScheme) || url.isRelative()) {
        // A relative link is resolved against the current page first, so the source stays a full
        // chm address that followTree can compare with its own.
        setSource(url.isRelative() ? source().resolved(url) : url);
        return;
    }
    // Only what a web browser or mail program handles leaves the viewer.
    static const QStringList outside{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    if (outside.contains(url.scheme().toLower()))
        QDesktopServices::openUrl(url);
    else
        qCWarning(lcHelp) << "link not followed:" << url.scheme();
}

std::unique_ptr<HelpWindow> HelpWindow::Open(const QString& path, QString* error)
{
    // The window takes over the file only after it has opened; on failure no window is made, and
    // error may be null.
    auto file = std::make_unique<ChmFile>();
    if (!file->open(path)) {
        qCWarning(lcHelp) << "help file refused:" << path << "-" << file->errorString();
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    // The constructor is private, which rules out make_unique. The file has been moved away by the
    // next line, so it is reached through the window.
    std::unique_ptr<HelpWindow> window(new HelpWindow(std::move(file)));
    window->showTopic(window->file().defaultTopic());
    return window;
}

HelpWindow::HelpWindow(std::unique_ptr<ChmFile> file) : file_(std::move(file))
{
    setObjectName(QStringLiteral("HelpWindow"));
    // A language id of 0 counts as unknown, and the file's name decides instead.
    const ViewerTexts texts =
        TextsFor(file_->languageId() ? file_->languageId() : LanguageOfFileName(file_->fileName()));
    setWindowTitle(file_->title().isEmpty() ? QFileInfo(file_->fileName()).completeBaseName() : file_->title());
    resize(980, 680);

    back_ = new QAction(style()->standardIcon(QStyle::SP_ArrowBack), texts.back, this);
    back_->setObjectName(QStringLiteral("actionBack"));
    back_->setShortcut(QKeySequence::Back);
    // Both actions start disabled and follow the browser's backwardAvailable and forwardAvailable
    // signals, connected below.
    back_->setEnabled(false);
    forward_ = new QAction(style()->standardIcon(QStyle::SP_ArrowForward), texts.forward, this);
    forward_->setObjectName(QStringLiteral("actionForward"));
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setEnabled(false);
    auto* bar = addToolBar(texts.contents);
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(back_);
    bar->addAction(forward_);

    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(6, 4, 0, 6);
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("tocTree"));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    addEntries(file_->contents(), nullptr);
    tree_->expandAll();
    // Long titles scroll sideways instead of being cut short.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    auto* contentsPage = new QWidget;
    auto* contentsLayout = new QVBoxLayout(contentsPage);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    contentsLayout->addWidget(heading(texts.contents, "lblContents"));
    contentsLayout->addWidget(tree_);
    // The tabs below the lists; without an index no tab bar at all.
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("sideTabs"));
    tabs_->setTabPosition(QTabWidget::South);
    tabs_->setDocumentMode(true);
    tabs_->setTabBarAutoHide(true);
    tabs_->addTab(contentsPage, texts.contents);
    // Without an index, keyword_ and indexList_ stay null, and so do their accessors.
    if (!file_->index().isEmpty())
        tabs_->addTab(makeIndexPage(texts), texts.index);
    sideLayout->addWidget(tabs_);

    browser_ = new HelpBrowser(*file_, texts.missingPage);
    auto* split = new QSplitter;
    split->addWidget(side);
    split->addWidget(browser_);
    split->setStretchFactor(1, 1);
    // The contents as wide as their longest entry, within reason.
    tree_->resizeColumnToContents(0);
    const int treeWidth = tree_->columnWidth(0) + 2 * tree_->frameWidth() + 12;
    // A column of 300 with a frame of 1 gives 314, plus the left margin of 6 makes 320. Anything
    // under 240 or over 420 is brought to that bound, and the page gets the rest of the width.
    const int sideWidth = std::clamp(treeWidth + sideLayout->contentsMargins().left(), 240, 420);
    split->setSizes({sideWidth, width() - sideWidth});
    setCentralWidget(split);

    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::syncTree);
    // Connected after the tree is filled, so building it opens no page. currentItemChanged covers
    // the keyboard; itemClicked covers a click on the entry that is already current, for which the
    // first signal stays silent.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { followTree(item); });
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { followTree(item); });
}

HelpWindow::~HelpWindow() = default;

QWidget* HelpWindow::makeIndexPage(const ViewerTexts& texts)
{
    keyword_ = new QLineEdit;
    keyword_->setObjectName(QStringLiteral("indexKeyword"));
    keyword_->setPlaceholderText(texts.keyword);
    keyword_->setClearButtonEnabled(true);
    indexList_ = new QListWidget;
    indexList_->setObjectName(QStringLiteral("indexList"));
    addKeywords(file_->index(), 0, indexList_);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(heading(texts.index, "lblIndex"));
    layout->addWidget(keyword_);
    layout->addWidget(indexList_);
    // Typing finds the keyword; Enter, a click or a double click shows it.
    connect(keyword_, &QLineEdit::textEdited, this, &HelpWindow::findKeyword);
    // The current item is null until something is selected; followIndex ignores that.
    connect(keyword_, &QLineEdit::returnPressed, this, [this] { followIndex(indexList_->currentItem()); });
    connect(indexList_, &QListWidget::itemClicked, this, &HelpWindow::followIndex);
    connect(indexList_, &QListWidget::itemActivated, this, &HelpWindow::followIndex);
    return page;
}

// Selects the first keyword, in file order, that starts with the typed text in any case, without
// opening its page. With no match the selection stays as it was.
void HelpWindow::findKeyword(const QString& typed)
{
    const QString wanted = typed.trimmed();
    if (wanted.isEmpty())
        return;
    for (int i = 0; i < indexList_->count(); ++i) {
        QListWidgetItem* item = indexList_->item(i);
        if (item->text().trimmed().startsWith(wanted, Qt::CaseInsensitive)) {
            indexList_->setCurrentItem(item);
            indexList_->scrollToItem(item, QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void HelpWindow::followIndex(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString local = item->data(Qt::UserRole).toString();
    // A keyword without a page of its own, such as a heading over sub-keywords, does nothing.
    if (!local.isEmpty())
        browser_->setSource(HelpBrowser::UrlOf(local));
}

void HelpWindow::addEntries(const QList<TocEntry>& entries, QTreeWidgetItem* parent)
{
    for (const TocEntry& e : entries) {
        // A null parent puts the entry at the top level of tree_, so tree_ must exist before the
        // first call.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, e.name);
        item->setData(0, Qt::UserRole, e.local);
        addEntries(e.children, item);
    }
}

QString HelpWindow::currentTopic() const
{
    return NormalizePath(browser_->source().path(QUrl::FullyDecoded));
}

void HelpWindow::showTopic(const QString& pathInFile)
{
    browser_->setSource(HelpBrowser::UrlOf(pathInFile));
}

void HelpWindow::followTree(QTreeWidgetItem* item)
{
    if (syncing_ || !item)
        return;
    const QString local = item->data(0, Qt::UserRole).toString();
    if (local.isEmpty())
        return;
    const QUrl target = HelpBrowser::UrlOf(local);
    // One click can arrive through both signals; the second call finds the page already shown and
    // does not load it again.
    if (target != browser_->source())
        browser_->setSource(target);
}

void HelpWindow::syncTree(const QUrl& url)
{
    const QString page = NormalizePath(url.path(QUrl::FullyDecoded));
    QTreeWidgetItem* match = nullptr;
    for (QTreeWidgetItemIterator it(tree_); *it && !match; ++it) {
        // Both sides pass through NormalizePath to be compared in one form. If several entries
        // name the page, the first in tree order is taken.
        if (NormalizePath((*it)->data(0, Qt::UserRole).toString()) == page)
            match = *it;
    }
    // setCurrentItem emits currentItemChanged at once. Without the flag followTree would load the
    // entry's own address, and a link to "/board.html#rules" could lose its fragment.
    syncing_ = true;
    if (match)
        tree_->setCurrentItem(match);
    else
        tree_->clearSelection();
    syncing_ = false;
}

} // namespace tovik::help
