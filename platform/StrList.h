#pragma once
#include <QObject>
#include <QString>
#include <QStringList>

namespace tovik {

// An indexed list of texts that follows the active language: the window's
// translator replaces Items as a whole when the language changes.
class TStrList : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
public:
    explicit TStrList(QObject* parent = nullptr);

    // The text at index in the current language; empty when out of range.
    QString Fetch(int index) const;
    int Count() const { return static_cast<int>(items_.size()); }
    QStringList Items() const { return items_; }
    void SetItems(const QStringList& items) { items_ = items; }

private:
    QStringList items_;
};

} // namespace tovik
