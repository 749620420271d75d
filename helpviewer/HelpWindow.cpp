#include "HelpWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

namespace tovik::help {

namespace {

constexpr char kScheme[] = "chm";

} // namespace

ViewerTexts TextsFor(quint32 languageId)
{
    // By primary language (the low ten bits of a Windows language id).
    switch (languageId & 0x3ff) {
    case 0x16: return {QStringLiteral("Voltar"), QStringLiteral("Avançar"), QStringLiteral("Conteúdo"),
                       QStringLiteral("Esta página não existe no ficheiro de ajuda.")};
    case 0x07: return {QStringLiteral("Zurück"), QStringLiteral("Vorwärts"), QStringLiteral("Inhalt"),
                       QStringLiteral("Diese Seite ist nicht in der Hilfedatei enthalten.")};
    case 0x0a: return {QStringLiteral("Atrás"), QStringLiteral("Adelante"), QStringLiteral("Contenido"),
                       QStringLiteral("Esta página no está en el archivo de ayuda.")};
    case 0x0c: return {QStringLiteral("Précédent"), QStringLiteral("Suivant"), QStringLiteral("Sommaire"),
                       QStringLiteral("Cette page ne figure pas dans le fichier d'aide.")};
    case 0x10: return {QStringLiteral("Indietro"), QStringLiteral("Avanti"), QStringLiteral("Sommario"),
                       QStringLiteral("Questa pagina non è presente nel file della guida.")};
    case 0x0e: return {QStringLiteral("Vissza"), QStringLiteral("Előre"), QStringLiteral("Tartalom"),
                       QStringLiteral("Ez a lap nem található a súgófájlban.")};
    case 0x15: return {QStringLiteral("Wstecz"), QStringLiteral("Dalej"), QStringLiteral("Spis treści"),
                       QStringLiteral("Tej strony nie ma w pliku pomocy.")};
    case 0x18: return {QStringLiteral("Înapoi"), QStringLiteral("Înainte"), QStringLiteral("Cuprins"),
                       QStringLiteral("Această pagină nu există în fișierul de ajutor.")};
    case 0x0b: return {QStringLiteral("Takaisin"), QStringLiteral("Eteenpäin"), QStringLiteral("Sisällys"),
                       QStringLiteral("Tätä sivua ei ole ohjetiedostossa.")};
    case 0x1d: return {QStringLiteral("Bakåt"), QStringLiteral("Framåt"), QStringLiteral("Innehåll"),
                       QStringLiteral("Sidan finns inte i hjälpfilen.")};
    case 0x1f: return {QStringLiteral("Geri"), QStringLiteral("İleri"), QStringLiteral("İçindekiler"),
                       QStringLiteral("Bu sayfa yardım dosyasında yok.")};
    default: return {QStringLiteral("Back"), QStringLiteral("Forward"), QStringLiteral("Contents"),
                     QStringLiteral("This page is not in the help file.")};
    }
}

HelpBrowser::HelpBrowser(const ChmFile& file, QString missingPageText, QWidget* parent)
    : QTextBrowser(parent), file_(file), missingPage_(std::move(missingPageText))
{
    setObjectName(QStringLiteral("browser"));
    // Links are ours to follow: pages inside the file here, the rest outside.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HelpBrowser::followLink);
}

QUrl HelpBrowser::UrlOf(const QString& pathInFile)
{
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    const qsizetype hash = pathInFile.indexOf(QLatin1Char('#'));
    url.setPath(NormalizePath(pathInFile), QUrl::DecodedMode);
    if (hash >= 0)
        url.setFragment(pathInFile.mid(hash + 1));
    return url;
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    QUrl url = name;
    if (url.isRelative()) {
        const QUrl base = source().isEmpty() ? UrlOf(QStringLiteral("/")) : source();
        url = base.resolved(name);
    }
    if (url.scheme() != QLatin1String(kScheme))
        return {};
    const std::optional<QByteArray> data = file_.read(url.path(QUrl::FullyDecoded));
    if (!data) {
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
        setSource(url.isRelative() ? source().resolved(url) : url);
        return;
    }
    // Only what a web browser or mail program handles leaves the viewer.
    static const QStringList outside{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
    if (outside.contains(url.scheme().toLower()))
        QDesktopServices::openUrl(url);
}

std::unique_ptr<HelpWindow> HelpWindow::Open(const QString& path, QString* error)
{
    auto file = std::make_unique<ChmFile>();
    if (!file->open(path)) {
        if (error)
            *error = file->errorString();
        return nullptr;
    }
    std::unique_ptr<HelpWindow> window(new HelpWindow(std::move(file)));
    window->showTopic(window->file().defaultTopic());
    return window;
}

HelpWindow::HelpWindow(std::unique_ptr<ChmFile> file) : file_(std::move(file))
{
    setObjectName(QStringLiteral("HelpWindow"));
    const ViewerTexts texts = TextsFor(file_->languageId());
    setWindowTitle(file_->title().isEmpty() ? QFileInfo(file_->fileName()).completeBaseName() : file_->title());
    resize(980, 680);

    back_ = new QAction(style()->standardIcon(QStyle::SP_ArrowBack), texts.back, this);
    back_->setObjectName(QStringLiteral("actionBack"));
    back_->setShortcut(QKeySequence::Back);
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
    auto* label = new QLabel(texts.contents);
    label->setObjectName(QStringLiteral("lblContents"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("tocTree"));
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    addEntries(file_->contents(), nullptr);
    tree_->expandAll();
    // Long titles scroll sideways instead of being cut short.
    tree_->header()->setStretchLastSection(false);
    tree_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    sideLayout->addWidget(label);
    sideLayout->addWidget(tree_);

    browser_ = new HelpBrowser(*file_, texts.missingPage);
    auto* split = new QSplitter;
    split->addWidget(side);
    split->addWidget(browser_);
    split->setStretchFactor(1, 1);
    // The contents as wide as their longest entry, within reason.
    tree_->resizeColumnToContents(0);
    const int treeWidth = tree_->columnWidth(0) + 2 * tree_->frameWidth() + 12;
    const int sideWidth = std::clamp(treeWidth + sideLayout->contentsMargins().left(), 240, 420);
    split->setSizes({sideWidth, width() - sideWidth});
    setCentralWidget(split);

    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::syncTree);
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { followTree(item); });
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { followTree(item); });
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::addEntries(const QList<TocEntry>& entries, QTreeWidgetItem* parent)
{
    for (const TocEntry& e : entries) {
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
    if (target != browser_->source())
        browser_->setSource(target);
}

void HelpWindow::syncTree(const QUrl& url)
{
    const QString page = NormalizePath(url.path(QUrl::FullyDecoded));
    QTreeWidgetItem* match = nullptr;
    for (QTreeWidgetItemIterator it(tree_); *it && !match; ++it) {
        if (NormalizePath((*it)->data(0, Qt::UserRole).toString()) == page)
            match = *it;
    }
    syncing_ = true;
    if (match)
        tree_->setCurrentItem(match);
    else
        tree_->clearSelection();
    syncing_ = false;
}

} // namespace tovik::help
