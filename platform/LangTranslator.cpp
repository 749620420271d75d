/*
 * Pushes one language's values from a translation table into a live window through Qt's property
 * system. Apply first indexes the window's descendants by objectName, then hands each row to
 * ApplyEntry, which finds the component, walks the rest of the dotted identifier and writes the
 * value at its end. The helpers pass success up as a bool, so a row without a target lands in
 * unresolved_ and the remaining rows still run. The index holds raw pointers and is filled and
 * emptied within one Apply, while the table is loaded once in the constructor and also serves
 * Text.
 */
#include "platform/LangTranslator.h"

#include "platform/LangDispatcher.h"
#include "platform/Languages.h"
#include "platform/Log.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QListWidget>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QTableWidget>
#include <QWidget>

namespace tovik {

using tovik::LangEntry;
using tovik::LangKind;

namespace {

// Covers inherited properties too and gives -1 for an unknown name. Dynamic properties are not
// found, since only the meta-object is asked.
int PropertyIndex(const QObject* obj, const char* name)
{
    return obj->metaObject()->indexOfProperty(name);
}

// Writes a declared property only: setProperty on an unknown name would make
// a dynamic property and hide a misspelt identifier.
bool WriteProperty(QObject* obj, const QString& name, const QVariant& value)
{
    const QByteArray n = name.toLatin1();
    const int index = PropertyIndex(obj, n.constData());
    if (index < 0)
        return false;
    QMetaProperty prop = obj->metaObject()->property(index);
    if (!prop.isWritable())
        return false;
    // The table knows only texts and lists, so the value is bent to the property's type: the list
    // {"a", "b"} becomes "a\nb" for a string property, and a plain text becomes a list of one
    // item.
    QVariant v = value;
    if (prop.metaType().id() == QMetaType::QString && v.metaType().id() == QMetaType::QStringList)
        v = v.toStringList().join(u'\n');
    else if (prop.metaType().id() == QMetaType::QStringList && v.metaType().id() == QMetaType::QString)
        v = QStringList{v.toString()};
    return prop.write(obj, v);
}

// Menus (popup windows themselves) keep their caption in title; a window
// without a caption property of its own takes the text as window title.
bool SetCaption(QObject* obj, const QString& text)
{
    // The first name that exists decides, even if its write fails; the later names and the window
    // title are then not tried.
    for (const char* name : {"Caption", "title", "text"})
        if (PropertyIndex(obj, name) >= 0)
            return WriteProperty(obj, QString::fromLatin1(name), text);
    if (auto* w = qobject_cast<QWidget*>(obj)) {
        w->setWindowTitle(text);
        return true;
    }
    return false;
}

// Replaces the items but keeps the selection by position, as the translated texts no longer match
// the old ones. With row 4 selected and only 3 new items, the selection ends at -1. Signals are
// blocked throughout, so slots connected to the widget see neither the clearing nor the restored
// row.
bool SetItems(QObject* obj, const QStringList& items)
{
    if (auto* box = qobject_cast<QComboBox*>(obj)) {
        const int current = box->currentIndex();
        const QSignalBlocker block(box);
        box->clear();
        box->addItems(items);
        box->setCurrentIndex(current < box->count() ? current : -1);
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(obj)) {
        const int current = list->currentRow();
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(items);
        list->setCurrentRow(current < list->count() ? current : -1);
        return true;
    }
    return false;
}

// The last step of a path: a declared property, or the Qt counterpart of a
// common property name.
bool SetFinal(QObject* obj, const QString& name, const QVariant& value)
{
    if (WriteProperty(obj, name, value))
        return true;
    // The fallbacks below write single texts, so a list is flattened to lines here; only Items
    // goes back to the original value to keep its separate entries.
    const QString text = value.metaType().id() == QMetaType::QStringList ? value.toStringList().join(u'\n')
                                                                        : value.toString();
    if (name == QLatin1String("Caption"))
        return SetCaption(obj, text);
    if (name == QLatin1String("Text") || name == QLatin1String("Lines"))
        return WriteProperty(obj, QStringLiteral("text"), text) ||
               WriteProperty(obj, QStringLiteral("plainText"), text);
    if (name == QLatin1String("Hint"))
        return WriteProperty(obj, QStringLiteral("toolTip"), text);
    if (name == QLatin1String("Items"))
        return SetItems(obj, value.metaType().id() == QMetaType::QStringList ? value.toStringList()
                                                                              : QStringList{text});
    return false;
}

// One step inside a component: "Name[i]" through an invokable Name(int),
// "Name" through a QObject* property or a child object of that name.
QObject* Step(QObject* obj, const QString& segment)
{
    static const QRegularExpression indexed(QStringLiteral("^(\\w+)\\[(\\d+)\\]$"));
    const auto m = indexed.match(segment);
    // An indexed segment is settled here: "Panels[2]" calls Panels(2), and a failed call ends the
    // walk instead of trying a child of that name.
    if (m.hasMatch()) {
        QObject* result = nullptr;
        const QByteArray method = m.captured(1).toLatin1();
        const int i = m.captured(2).toInt();
        if (QMetaObject::invokeMethod(obj, method.constData(), Qt::DirectConnection,
                                      Q_RETURN_ARG(QObject*, result), Q_ARG(int, i)))
            return result;
        return nullptr;
    }
    const QByteArray n = segment.toLatin1();
    const int index = PropertyIndex(obj, n.constData());
    // A property holding a null object also ends the walk. Only a property that is no object
    // pointer, or no property at all, leads on to the child search, which covers all descendants.
    if (index >= 0) {
        const QVariant v = obj->metaObject()->property(index).read(obj);
        if (v.canConvert<QObject*>())
            return v.value<QObject*>();
    }
    return obj->findChild<QObject*>(segment);
}

// Takes the identifier without its component name. For "grid.Columns[1].Title.Caption" the path is
// {"Columns[1]", "Title", "Caption"}, which in an item view sets the header of section 1. Other
// paths step through all segments but the last, which SetFinal writes; an empty path fails.
bool SetPath(QObject* component, const QStringList& path, const QVariant& value)
{
    if (path.isEmpty())
        return false;
    // Grid columns are no objects in an item view; their titles are the
    // model's horizontal header.
    if (auto* view = qobject_cast<QAbstractItemView*>(component); view && view->model()) {
        static const QRegularExpression column(QStringLiteral("^Columns\\[(\\d+)\\]$"));
        const auto m = column.match(path.value(0));
        if (m.hasMatch() && path.mid(1) == QStringList{QStringLiteral("Title"), QStringLiteral("Caption")}) {
            const int section = m.captured(1).toInt();
            // A table widget only keeps header texts in header items.
            if (auto* table = qobject_cast<QTableWidget*>(view);
                table && section < table->columnCount() && !table->horizontalHeaderItem(section))
                table->setHorizontalHeaderItem(section, new QTableWidgetItem);
            return view->model()->setHeaderData(section, Qt::Horizontal, value.toString());
        }
    }
    QObject* obj = component;
    // The loop stops at the first null, so Step is never called without an object.
    for (qsizetype i = 0; i + 1 < path.size() && obj; ++i)
        obj = Step(obj, path.at(i));
    return obj && SetFinal(obj, path.last(), value);
}

} // namespace

TsiLang::TsiLang(QObject* window, const QString& tablePath, TsiLangDispatcher* dispatcher)
    : QObject(window)
    , window_(window)
    , dispatcher_(dispatcher)
{
    setObjectName(QStringLiteral("siLang"));
    table_ = tovik::LangTable::Load(tablePath, &loadErrors_);
    // Kept for LoadErrors; the window goes on with the rows that loaded.
    for (const QString& error : std::as_const(loadErrors_))
        qCWarning(lcPlatform) << "translation table" << tablePath << "-" << error;
    // Binding comes after loading, so the table is already filled if the dispatcher calls back.
    // The Apply below sets the starting language, which is 1 without a dispatcher.
    if (dispatcher_)
        dispatcher_->Bind(this);
    Apply(ActiveLanguageOf(dispatcher_));
}

TsiLang::~TsiLang()
{
    // The QPointer is null when the dispatcher was destroyed first, and there is nothing left to
    // unbind from.
    if (dispatcher_)
        dispatcher_->Unbind(this);
}

void TsiLang::Apply(int language)
{
    if (language < 1 || language > tovik::kNumOfLanguages) {
        qCWarning(lcPlatform) << "language" << language << "refused: not 1 to" << tovik::kNumOfLanguages
                              << "- translator of" << (window_ ? window_->objectName() : QString());
        return;
    }
    // Set before the window is checked, so Text follows the new language even when the window is
    // gone.
    language_ = language;
    unresolved_.clear();
    if (!window_)
        return;
    CollectComponents();
    // Rows run in table order; when two of them set the same property, the later one stays.
    for (const LangEntry& entry : table_.Entries())
        if (!ApplyEntry(entry, language))
            unresolved_ << entry.identifier;
    // Components may be deleted before the next Apply, so no raw pointer is kept past this point.
    components_.clear();
}

QString TsiLang::Text(LangKind kind, const QString& identifier) const
{
    const LangEntry* entry = table_.Find(kind, identifier);
    return entry ? entry->Value(language_) : QString();
}

namespace {

// Another window with a translator of its own (a dialog parented to this
// window) keeps its components to itself, whatever their names.
bool HasOwnTranslator(const QObject* obj)
{
    // Direct children are enough, because the constructor parents each translator to its window. A
    // nested window is therefore recognised only once its translator exists.
    for (const QObject* c : obj->children())
        if (qobject_cast<const TsiLang*>(c))
            return true;
    return false;
}

} // namespace

void TsiLang::CollectComponents()
{
    components_.clear();
    QList<QObject*> level{window_.data()};
    // Breadth first, so the nearer of two equal names wins.
    while (!level.isEmpty()) {
        QList<QObject*> next;
        for (QObject* obj : level) {
            for (QObject* c : obj->children()) {
                // Skipping a nested window here leaves out its whole subtree, as it is not added
                // to the next level either.
                if (c == this || HasOwnTranslator(c))
                    continue;
                if (!c->objectName().isEmpty() && !components_.contains(c->objectName()))
                    components_.insert(c->objectName(), c);
                // Unnamed objects are still descended into, so a named component inside a nameless
                // container is found.
                next.append(c);
            }
        }
        level = next;
    }
}

// The window's own names are compared first and win over a component of the same name.
// "tovik::TdlgMainMenu" is cut to "TdlgMainMenu". Needs a live window_, which Apply has checked,
// and the filled index.
QObject* TsiLang::Component(const QString& name) const
{
    // The window goes by its class name without the namespace (TdlgMainMenu).
    const QString className = QLatin1String(window_->metaObject()->className());
    if (name == className.section(QStringLiteral("::"), -1) || name == window_->objectName())
        return window_;
    return components_.value(name);
}

bool TsiLang::ApplyEntry(const LangEntry& entry, int language)
{
    // These kinds return before the component lookup, so they can never be listed as unresolved.
    switch (entry.kind) {
    case LangKind::DialogCaption:
    case LangKind::String:
    case LangKind::Locale:
    case LangKind::Charset:
        return true; // read through Text()
    default:
        break;
    }
    const QString value = entry.Value(language);
    // The part before the first dot names the component, the rest is the path: "edName" leaves it
    // empty, "grid.Items" leaves {"Items"}.
    QStringList path = entry.identifier.split(u'.');
    QObject* component = Component(path.takeFirst());
    if (!component)
        return false;

    switch (entry.kind) {
    case LangKind::Caption:
        return path.isEmpty() ? SetCaption(component, value) : SetPath(component, path, value);
    case LangKind::Hint: {
        if (!path.isEmpty())
            return SetPath(component, path, value);
        // Only the first bar splits: "Open|Open a file" gives the tool tip "Open" and the status
        // tip "Open a file". Without a bar both get the full text, and one successful write is
        // enough for the row to count as applied.
        const qsizetype bar = value.indexOf(u'|');
        const QString shortHint = bar < 0 ? value : value.left(bar);
        const QString longHint = bar < 0 ? value : value.mid(bar + 1);
        const bool tip = WriteProperty(component, QStringLiteral("toolTip"), shortHint);
        const bool status = WriteProperty(component, QStringLiteral("statusTip"), longHint);
        return tip || status;
    }
    case LangKind::Font: {
        // No family in this language or in language 1 means the component keeps its font; that is
        // no missing target.
        if (value.isEmpty())
            return true;
        const int index = PropertyIndex(component, "font");
        if (index < 0)
            return false;
        QMetaProperty prop = component->metaObject()->property(index);
        // The current font is read and only its family replaced, so size and weight stay as they
        // are.
        QFont font = prop.read(component).value<QFont>();
        font.setFamily(value);
        return prop.write(component, font);
    }
    case LangKind::MultiLine:
        return SetPath(component, path, tovik::CommaTextToList(value));
    default:
        return SetPath(component, path, value);
    }
}

} // namespace tovik
