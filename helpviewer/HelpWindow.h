#pragma once
#include "ChmFile.h"
#include "ViewerTexts.h"

#include <QMainWindow>
#include <QTextBrowser>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tovik::help {

// Shows the pages of one help file. Pages are addressed as "chm:/index.html";
// links between them stay inside the file, web and mail links go to the
// desktop's own programs.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(const ChmFile& file, QString missingPageText, QWidget* parent = nullptr);

    static QUrl UrlOf(const QString& pathInFile);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void followLink(const QUrl& url);

    const ChmFile& file_;
    QString missingPage_;
};

// The help viewer's window: the table of contents (and the keyword index,
// where the file has one) beside the page, with Back and Forward. Made by
// Open, which shows the file's start page.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    // nullptr, with *error set, when the file is missing or damaged.
    static std::unique_ptr<HelpWindow> Open(const QString& path, QString* error);
    ~HelpWindow() override;

    const ChmFile& file() const { return *file_; }
    HelpBrowser* browser() const { return browser_; }
    QTreeWidget* contentsTree() const { return tree_; }
    QTabWidget* sideTabs() const { return tabs_; }
    QLineEdit* indexKeyword() const { return keyword_; }
    QListWidget* indexList() const { return indexList_; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }

    // The page shown, as a path inside the file ("/board.html").
    QString currentTopic() const;
    void showTopic(const QString& pathInFile);

private:
    explicit HelpWindow(std::unique_ptr<ChmFile> file);
    void addEntries(const QList<TocEntry>& entries, QTreeWidgetItem* parent);
    QWidget* makeIndexPage(const ViewerTexts& texts);
    void findKeyword(const QString& typed);
    void followIndex(QListWidgetItem* item);
    void followTree(QTreeWidgetItem* item);
    void syncTree(const QUrl& url);

    std::unique_ptr<ChmFile> file_;
    HelpBrowser* browser_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* keyword_ = nullptr;
    QListWidget* indexList_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    bool syncing_ = false;
};

} // namespace tovik::help
