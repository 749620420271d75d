#pragma once
// A captioned group of radio buttons laid out in columns, one of them
// selected or none (ItemIndex -1). OnClick comes from the user only: a click
// on an item (the selected one too), a choice by keyboard, or a click on the
// group itself; setting ItemIndex from code runs nothing.
#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace tovik {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ title WRITE setTitle)
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
public:
    explicit TRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return items_; }
    // Keeps the selected index when it still names an item.
    void SetItems(const QStringList& items);
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    QRadioButton* Button(int index) const { return buttons_.value(index); }

signals:
    void OnClick(QObject* sender);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void arrange();

    QStringList items_;
    QList<QRadioButton*> buttons_;
    QButtonGroup* group_;
    int columns_ = 1;
};

} // namespace tovik
