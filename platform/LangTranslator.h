#pragma once
#include "platform/LangTable.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace tovik {

class TsiLangDispatcher;

// The translator of one window: holds the window's translation table and
// applies a language's values to the window's components, found by their
// objectName (the window itself under its class name; windows inside it with
// a translator of their own are left to that one). It binds itself to the
// dispatcher, so every change of the active language retranslates the
// window, and takes the dispatcher's language as soon as it is created:
// create it after the window's component tree.
//
// Where a row is applied, by kind:
//   caption       the window title, or the component's Caption/title/text
//   hint          toolTip and statusTip ("short|long")
//   font          the family of the component's font
//   multiline     "component.Property": a string list (or lines of a text)
//   otherstring, collection, extended, displaylabel
//                 "component.Path.Property": walks QObject* properties or
//                 child objects by name, "Name[i]" through an invokable
//                 QObject* Name(int); item views take Columns[i].Title.Caption
//   dialogcaption, string, locale, charset
//                 nothing to set: read them with Text()
// A row whose target is not there is skipped and listed by Unresolved().
class TsiLang : public QObject {
    Q_OBJECT
public:
    // tablePath: a resource or a file. dispatcher may be null (the window
    // then stays in language 1 unless Apply is called).
    TsiLang(QObject* window, const QString& tablePath, TsiLangDispatcher* dispatcher);
    ~TsiLang() override;

    // Applies language 1..12 to the window; other values change nothing.
    void Apply(int language);
    // The language applied last (1 before any).
    int ActiveLanguage() const { return language_; }
    int NumOfLanguages() const { return tovik::kNumOfLanguages; }
    TsiLangDispatcher* LangDispatcher() const { return dispatcher_; }
    QObject* Window() const { return window_; }

    // A row's value in the applied language; empty when there is no such row.
    QString Text(tovik::LangKind kind, const QString& identifier) const;
    QString DialogCaption(const QString& identifier) const
    {
        return Text(tovik::LangKind::DialogCaption, identifier);
    }

    const tovik::LangTable& Table() const { return table_; }
    QStringList LoadErrors() const { return loadErrors_; }
    // Identifiers of rows the last Apply found no target for.
    QStringList Unresolved() const { return unresolved_; }

private:
    bool ApplyEntry(const tovik::LangEntry& entry, int language);
    void CollectComponents();
    QObject* Component(const QString& name) const;

    QPointer<QObject> window_;
    QPointer<TsiLangDispatcher> dispatcher_;
    tovik::LangTable table_;
    QStringList loadErrors_;
    QStringList unresolved_;
    QHash<QString, QObject*> components_; // by objectName, during Apply
    int language_ = 1;
};

} // namespace tovik
