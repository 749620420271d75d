#pragma once
#include <QDialog>

#include <memory>

class QFrame;
class QTextEdit;

namespace Ui {
class TdlgWiki;
}

namespace tovik {

class TsiLang;

// The encyclopedia article on Sudoku in the active language: a read-only
// text that scrolls and can be selected, the article's web address after
// the window's caption. Clicks and Escape leave it open.
class TdlgWiki : public QDialog {
    Q_OBJECT
public:
    explicit TdlgWiki(QWidget* parent = nullptr);
    ~TdlgWiki() override;

    // Loads the article (FormShow), then shows the window modally. A
    // missing article raises EResNotFound before anything is shown.
    int exec() override;

    QFrame* pnlTop = nullptr;
    QFrame* pnlBottom = nullptr;
    QFrame* pnlLeft = nullptr;
    QFrame* pnlRight = nullptr;
    QTextEdit* RichEdit = nullptr;
    TsiLang* siLang = nullptr;

public slots:
    void FormShow(QObject* sender);

private:
    std::unique_ptr<Ui::TdlgWiki> ui;
};

// The open article window; null while there is none.
extern TdlgWiki* dlgWiki;

} // namespace tovik
