/*
 * Checks how the texts of open windows follow the chosen language, and how the tables that hold
 * those texts are read and judged. A dispatcher keeps the active language number and passes a
 * change on to the translators registered with it, each of which fills one window from its own
 * table. TdlgTest is such a window, and Texts and Expected reduce its state to one line that can
 * be compared. The later tests need no window: they hand text to the comma text functions, the
 * table parser and CheckTable. The last one runs the same reading and checking over the tables in
 * the resources, which must yield no problem at all.
 */
#include "platform/LangDispatcher.h"
#include "platform/LangTable.h"
#include "platform/LangTranslator.h"
#include "platform/Languages.h"
#include "platform/StrList.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace tovik;

using tovik::LangKind;
using tovik::LangTable;

// A box with a label of its own, like the puzzle boxes.
class TLabeledBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString LabelCaption READ LabelCaption WRITE SetLabelCaption)
public:
    using QComboBox::QComboBox;
    QString LabelCaption() const { return label_; }
    // Nothing here calls this by name: the label's text arrives from the table through the
    // property LabelCaption, so the Q_PROPERTY line must stay.
    void SetLabelCaption(const QString& s) { label_ = s; }

private:
    QString label_;
};

// Its text is reachable only as the property Text, and the objects get no object name. A search by
// name cannot find them; the way leads through TPanelBar::Panels.
class TPanel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Text MEMBER text)
public:
    using QObject::QObject;
    QString text;
};

// Panels are no children by name; they are reached by index.
class TPanelBar : public QWidget {
    Q_OBJECT
public:
    explicit TPanelBar(QWidget* parent)
        : QWidget(parent)
    {
        // The bar is the parent of both panels and deletes them, so the list holds plain pointers.
        for (int i = 0; i < 2; ++i)
            panels_.append(new TPanel(this));
    }
    // Q_INVOKABLE lets the method be called by its name through the meta-object, without knowing
    // the class. An index outside the list gives null.
    Q_INVOKABLE QObject* Panels(int i) const { return panels_.value(i); }

private:
    QList<TPanel*> panels_;
};

// A small translated window with one component of each sort.
class TdlgTest : public QDialog {
    Q_OBJECT
public:
    explicit TdlgTest(TsiLangDispatcher* dispatcher)
    {
        setObjectName(QStringLiteral("dlgTest"));
        setWindowTitle(QStringLiteral("Window pt"));
        // Gives a component the object name by which the table's rows find it and returns it with
        // its own type, so that the result fits the typed fields.
        auto make = [this](auto* w, const char* name) {
            w->setObjectName(QString::fromLatin1(name));
            return w;
        };
        lblTitle = make(new QLabel(QStringLiteral("Label pt"), this), "lblTitle");
        gbLevel = make(new QGroupBox(QStringLiteral("Group pt"), this), "gbLevel");
        // Its parent is the group box, not the window, so the translator has to look below the
        // window's direct children to find it.
        btnOk = make(new QPushButton(QStringLiteral("&OK pt"), gbLevel), "btnOk");
        mnuFile = make(new QMenu(QStringLiteral("Menu pt"), this), "mnuFile");
        ActionOpen = make(new QAction(QStringLiteral("Open pt"), this), "ActionOpen");
        mnuFile->addAction(ActionOpen);
        cbItems = make(new QComboBox(this), "cbItems");
        cbItems->addItems({QStringLiteral("Um"), QStringLiteral("Dois"), QStringLiteral("Três itens")});
        // An item other than the first is chosen, so that a list refilled without restoring the
        // choice would show.
        cbItems->setCurrentIndex(1);
        StrList = make(new TStrList(this), "StrList");
        // This box, ButtonNext and the panels get no text here. Since the tests expect "Box label
        // pt", "&Next pt" and "Panel pt" in a new window, the table must be applied at creation,
        // for Portuguese too.
        cbLevel = make(new TLabeledBox(this), "cbLevel");
        auto* tip = make(new QWidget(this), "tipWindow");
        ButtonNext = make(new QPushButton(tip), "ButtonNext");
        dbGrid = make(new QTableWidget(0, 2, this), "dbGrid");
        dbGrid->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Column pt")});
        StatusBar = make(new TPanelBar(this), "StatusBar");
        // Made last, because the translator applies the active language when it is created and can
        // only reach components that exist and have their names by then.
        siLang = new TsiLang(this, tovik::test::SourceDir() + QStringLiteral("/tests/fixtures/translations/TdlgTest.tsv"),
                             dispatcher);
    }

    // The widgets are owned by the window or by one of its children; these pointers only give the
    // tests direct access.
    QLabel* lblTitle;
    QGroupBox* gbLevel;
    QPushButton* btnOk;
    QMenu* mnuFile;
    QAction* ActionOpen;
    QComboBox* cbItems;
    TStrList* StrList;
    TLabeledBox* cbLevel;
    QPushButton* ButtonNext;
    QTableWidget* dbGrid;
    TPanelBar* StatusBar;
    TsiLang* siLang;
};

// The language-dependent texts of the test window, in one line.
static QString Texts(TdlgTest& w)
{
    // The order has to match the list of bases in Expected, as the two lines are compared as a
    // whole.
    QStringList t{w.windowTitle(),
                  w.lblTitle->text(),
                  w.gbLevel->title(),
                  w.btnOk->text(),
                  w.mnuFile->title(),
                  w.ActionOpen->text(),
                  w.cbLevel->LabelCaption(),
                  w.ButtonNext->text(),
                  w.dbGrid->model()->headerData(1, Qt::Horizontal).toString(),
                  w.StatusBar->Panels(0)->property("Text").toString()};
    return t.join(u'/');
}

// What Texts gives in one language: each design text with the language's
// suffix, and the OK button's own text.
static QString Expected(const QString& suffix, const QString& ok)
{
    QStringList parts;
    // The empty base marks the place of the OK button, the one text that does not follow the
    // pattern. Expected("de", "&OK pt") begins "Window de/Label de/Group de/&OK pt/Menu de".
    for (const char* base : {"Window", "Label", "Group", "", "Menu", "Open", "Box label", "&Next", "Column", "Panel"})
        parts << (*base ? QString::fromLatin1(base) + u' ' + suffix : ok);
    return parts.join(u'/');
}

// The first group of slots works with windows and the dispatcher, the second with texts and tables
// alone.
class TestTranslation : public QObject {
    Q_OBJECT
private slots:
    void openWindowFollowsLanguage_data();
    void openWindowFollowsLanguage();
    void windowCreatedLaterShowsActiveLanguage();
    void valuesOutsideRangeChangeNothing_data();
    void valuesOutsideRangeChangeNothing();
    void listsHintsFontsAndStrings();
    void missingTargetsAreListed();
    void innerWindowKeepsItsOwnTexts();
    void closedWindowLeavesDispatcher();
    void refusedAndSwallowedAreLogged();

    void commaText_data();
    void commaText();
    void commaTextFault_data();
    void commaTextFault();
    void parseTable_data();
    void parseTable();
    void checkTableFindsListFaults_data();
    void checkTableFindsListFaults();
    void checkTableFindsEmptyCells_data();
    void checkTableFindsEmptyCells();
    void shippedTablesAreWellFormed();
};

void TestTranslation::openWindowFollowsLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<QString>("name");
    // Of these rows only the English one has a text of its own for the OK button. In the others
    // the expected "&OK pt" is the design text, which an empty cell leaves standing.
    QTest::newRow("German, empty cell keeps design text") << 2 << Expected("de", "&OK pt") << "DEUTSCH";
    QTest::newRow("English") << 3 << Expected("en", "&OK en") << "ENGLISH";
    QTest::newRow("Hungarian") << 7 << Expected("hu", "&OK pt") << "MAGYAR";
    QTest::newRow("Turkish") << 12 << Expected("tr", "&OK pt") << "TÜRK";
}

void TestTranslation::openWindowFollowsLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, texts);
    QFETCH(QString, name);
    TsiLangDispatcher dispatcher;
    TdlgTest w(&dispatcher);
    w.show();
    // Guards the start: without it, a window that was never in Portuguese could not be told from
    // one that changed.
    QCOMPARE(Texts(w), Expected("pt", "&OK pt"));

    dispatcher.SetActiveLanguage(language);
    QCOMPARE(dispatcher.ActiveLanguage(), language);
    QCOMPARE(dispatcher.Language(), name);
    QCOMPARE(w.siLang->ActiveLanguage(), language);
    QCOMPARE(Texts(w), texts);

    // And back: the design texts return.
    dispatcher.SetActiveLanguage(1);
    // The OK button also returns to its design text, so the translator must be able to restore it
    // after another language has overwritten it.
    QCOMPARE(Texts(w), Expected("pt", "&OK pt"));
    QCOMPARE(dispatcher.Language(), QStringLiteral("PORTUGUÊS"));
}

void TestTranslation::windowCreatedLaterShowsActiveLanguage()
{
    TsiLangDispatcher dispatcher;
    TdlgTest first(&dispatcher);
    dispatcher.SetActiveLanguage(3);
    TdlgTest later(&dispatcher);
    // This window was made after the change and received no signal for it, so its translator must
    // ask the dispatcher for the active language at creation.
    QCOMPARE(Texts(later), Expected("en", "&OK en"));
    QCOMPARE(dispatcher.Translators().size(), 2);

    dispatcher.SetActiveLanguage(5);
    // Both windows showed "&OK en" before. The French cell is empty, so the button has to go back
    // to the design text and not keep the English one.
    QCOMPARE(Texts(first), Expected("fr", "&OK pt"));
    QCOMPARE(Texts(later), Expected("fr", "&OK pt"));
}

void TestTranslation::valuesOutsideRangeChangeNothing_data()
{
    QTest::addColumn<int>("value");
    // 0 and 13 are the nearest numbers outside 1 to 12. The last row is a valid number but already
    // active, and must be just as quiet.
    QTest::newRow("0") << 0;
    QTest::newRow("13") << 13;
    QTest::newRow("-1") << -1;
    QTest::newRow("the current one") << 4;
}

void TestTranslation::valuesOutsideRangeChangeNothing()
{
    QFETCH(int, value);
    TsiLangDispatcher dispatcher;
    dispatcher.SetActiveLanguage(4);
    TdlgTest w(&dispatcher);
    // A text set since the last change shows whether the table is applied again.
    w.lblTitle->setText(QStringLiteral("typed"));
    // Attached after language 4 was set, so any signal it counts comes from the call under test.
    QSignalSpy changed(&dispatcher, &TsiLangDispatcher::languageChanged);

    dispatcher.SetActiveLanguage(value);
    QCOMPARE(dispatcher.ActiveLanguage(), 4);
    QCOMPARE(dispatcher.Language(), QStringLiteral("ESPAÑOL"));
    QCOMPARE(w.lblTitle->text(), QStringLiteral("typed"));
    QCOMPARE(changed.count(), 0);

    // The translator is asked directly as well, without the dispatcher in between. For the row
    // with 4 it gets 0 instead, because this part is about numbers that are refused and 4 is a
    // valid one.
    w.siLang->Apply(value == 4 ? 0 : value);
    QCOMPARE(w.siLang->ActiveLanguage(), 4);
    QCOMPARE(w.lblTitle->text(), QStringLiteral("typed"));
}

void TestTranslation::listsHintsFontsAndStrings()
{
    TsiLangDispatcher dispatcher;
    TdlgTest w(&dispatcher);
    // The Portuguese hint has two parts: the short one becomes the tool tip and the long one the
    // status tip. The Spanish hint further down has one part, which serves as both.
    QCOMPARE(w.btnOk->toolTip(), QStringLiteral("Curto"));
    QCOMPARE(w.btnOk->statusTip(), QStringLiteral("Longo"));
    QCOMPARE(w.lblTitle->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(w.StrList->Items(), (QStringList{QStringLiteral("Olá %d"), QStringLiteral("Adeus")}));

    dispatcher.SetActiveLanguage(3);
    QCOMPARE(w.cbItems->count(), 3);
    // The comma and the quotation marks belong to the item. They survive only if the quoting of
    // the table cell and that of the list inside it are undone one after the other.
    QCOMPARE(w.cbItems->itemText(2), QStringLiteral("Three, quoted \"items\""));
    QCOMPARE(w.cbItems->currentIndex(), 1); // the choice survives the new texts
    QCOMPARE(w.StrList->Fetch(0), QStringLiteral("Hello %d"));
    QCOMPARE(w.StrList->Fetch(1), QStringLiteral("Bye"));
    QCOMPARE(w.lblTitle->font().family(), QStringLiteral("Segoe UI"));
    // This text belongs to no component; code asks for it by kind and name in the active language.
    QCOMPARE(w.siLang->Text(LangKind::String, QStringLiteral("sFree")), QStringLiteral("Free en"));

    dispatcher.SetActiveLanguage(4);
    QCOMPARE(w.btnOk->toolTip(), QStringLiteral("Short only"));
    QCOMPARE(w.btnOk->statusTip(), QStringLiteral("Short only"));
    // Only the Portuguese column is filled: every language gets it.
    QCOMPARE(w.siLang->DialogCaption(QStringLiteral("Yes")), QStringLiteral("&Yes"));
    // An unknown name gives an empty string, not the name itself.
    QCOMPARE(w.siLang->DialogCaption(QStringLiteral("Nope")), QString());
}

void TestTranslation::missingTargetsAreListed()
{
    TsiLangDispatcher dispatcher;
    TdlgTest w(&dispatcher);
    QVERIFY(w.siLang->LoadErrors().isEmpty());
    // A row whose component does not exist is no load error: the rest of the table is applied and
    // the name is listed here.
    QCOMPARE(w.siLang->Unresolved(), QStringList{QStringLiteral("lblGone")});
    // No dynamic property is made up for a name that is not there.
    QVERIFY(w.findChild<QObject*>(QStringLiteral("lblGone")) == nullptr);

    // A table that cannot be read leaves a usable translator with an error and no entries, so the
    // window simply keeps its texts.
    TsiLang missing(&w, QStringLiteral(":/translations/NoSuchWindow.tsv"), nullptr);
    QVERIFY(!missing.LoadErrors().isEmpty());
    QVERIFY(missing.Table().Entries().isEmpty());
}

void TestTranslation::innerWindowKeepsItsOwnTexts()
{
    TsiLangDispatcher dispatcher;
    TdlgTest w(&dispatcher);
    // A dialog opened on top of the window, translated by its own table,
    // holding a component whose name the outer table also lists.
    auto* inner = new QDialog(&w);
    auto* label = new QLabel(QStringLiteral("inner"), inner);
    label->setObjectName(QStringLiteral("lblGone"));
    // What sets the dialog apart is that it has a translator of its own; that its table does not
    // exist makes no difference. The dialog is passed as its parent, so no pointer is kept.
    new TsiLang(inner, QStringLiteral(":/translations/NoSuchWindow.tsv"), &dispatcher);

    dispatcher.SetActiveLanguage(3);
    QCOMPARE(label->text(), QStringLiteral("inner"));
    // Although a label named lblGone now exists inside the window, it belongs to the inner dialog,
    // and the outer table still counts the name as missing.
    QCOMPARE(w.siLang->Unresolved(), QStringList{QStringLiteral("lblGone")});
    QCOMPARE(w.lblTitle->text(), QStringLiteral("Label en"));
}

void TestTranslation::refusedAndSwallowedAreLogged()
{
    QWidget w;
    w.setObjectName(QStringLiteral("TdlgLogged"));
    // Provokes exactly four messages, in this order: language 13 and then 0 refused by the
    // dispatcher, a table that cannot be loaded, and language 13 refused by a translator.
    const auto refuseAll = [&w](TsiLangDispatcher& dispatcher) {
        dispatcher.SetActiveLanguage(13); // e.g. ActiveLang=13 in the settings
        dispatcher.SetActiveLanguage(0);
        TsiLang missing(&w, QStringLiteral(":/translations/NoSuchWindow.tsv"), nullptr);
        missing.Apply(13);
    };
    {
        // Lives in a block of its own, so the first capture has ended before the second one
        // begins.
        const test::LogCapture log;
        TsiLangDispatcher dispatcher;
        refuseAll(dispatcher);
        QCOMPARE(test::LogCapture::lines(), QStringList()); // off by default
    }

    QLoggingCategory::setFilterRules(QStringLiteral("tovik.platform=true"));
    // Capturing has to begin before the dispatcher is made, because its constructor already logs
    // the catalogs it drops.
    const test::LogCapture log;
    TsiLangDispatcher dispatcher; // Portuguese: the catalogs this Qt lacks are dropped
    // How many catalogs are installed depends on the Qt of the machine, so the expected number of
    // such lines is worked out: those listed for Portuguese less those the dispatcher kept.
    const qsizetype dropped = Languages().at(0).qtCatalogs.size() - dispatcher.QtCatalogs().size();
    refuseAll(dispatcher);
    // The filter rules hold for the whole process. They are set back before the checks, since a
    // failing check returns at once and would leave the category on for the tests that follow.
    QLoggingCategory::setFilterRules(QString());

    QStringList lines = test::LogCapture::lines();
    QCOMPARE(lines.filter(QStringLiteral("Qt catalog not installed:")).size(), dropped);
    // Takes out the lines whose number varies, so that the other four can be compared by position.
    lines.removeIf([](const QString& l) { return l.contains(QStringLiteral("Qt catalog not installed:")); });
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.at(0), QStringLiteral("tovik.platform: language 13 refused: not 1 to 12"));
    QCOMPARE(lines.at(1), QStringLiteral("tovik.platform: language 0 refused: not 1 to 12"));
    // Only the beginning is compared; after the dash comes the reason for the failure, whose
    // wording is left open.
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("tovik.platform: translation table \":/translations/NoSuchWindow.tsv\" - ")),
             qPrintable(lines.at(2)));
    QCOMPARE(lines.at(3),
             QStringLiteral("tovik.platform: language 13 refused: not 1 to 12 - translator of \"TdlgLogged\""));
}

void TestTranslation::closedWindowLeavesDispatcher()
{
    TsiLangDispatcher dispatcher;
    {
        TdlgTest w(&dispatcher);
        QCOMPARE(dispatcher.Translators().size(), 1);
    }
    // A translator has to sign off when its window is destroyed. If it stayed in the list, the
    // language change on the next line would reach a deleted object.
    QVERIFY(dispatcher.Translators().isEmpty());
    dispatcher.SetActiveLanguage(2);
    QCOMPARE(dispatcher.ActiveLanguage(), 2);
}

void TestTranslation::commaText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");
    // The canonical form is what writing the items gives back. It may differ from the text that
    // was read, as in the rows with blanks or empty items.
    QTest::addColumn<QString>("canonical");
    QTest::newRow("plain") << "Sim,Não,Ok" << QStringList{"Sim", "Não", "Ok"} << "Sim,Não,Ok";
    QTest::newRow("quoted blanks") << "\"Tem a certeza?\",\"O ficheiro\"" << QStringList{"Tem a certeza?", "O ficheiro"}
                                   << "\"Tem a certeza?\",\"O ficheiro\"";
    // Inside quotes a comma is plain text and a doubled quote stands for one: the first item reads
    // a, "b" and the second c.
    QTest::newRow("comma and doubled quote") << "\"a, \"\"b\"\"\",c" << QStringList{"a, \"b\"", "c"}
                                             << "\"a, \"\"b\"\"\",c";
    QTest::newRow("trailing blank kept in quotes") << "\"beco sem saída. \",x" << QStringList{"beco sem saída. ", "x"}
                                                   << "\"beco sem saída. \",x";
    // Two commas in a row, an empty pair of quotes and a comma at the end each give an empty item,
    // four items in all. They are written back as "" so that none gets lost.
    QTest::newRow("empty items") << "a,,\"\"," << QStringList{"a", "", "", ""} << "a,\"\",\"\",\"\"";
    QTest::newRow("blanks around commas") << " a , b " << QStringList{"a", "b"} << "a,b";
    QTest::newRow("unquoted blank splits") << "Not solved" << QStringList{"Not", "solved"} << "Not,solved";
    QTest::newRow("apostrophe pairs stay") << "\"por '' ; ''.\"" << QStringList{"por '' ; ''."} << "\"por '' ; ''.\"";
    QTest::newRow("empty text") << "" << QStringList{} << "";
}

void TestTranslation::commaText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QFETCH(QString, canonical);
    QCOMPARE(tovik::CommaTextToList(text), items);
    QCOMPARE(tovik::ListToCommaText(items), canonical);
    // Reading the canonical form must give the same items again, even where it differs from the
    // original text.
    QCOMPARE(tovik::CommaTextToList(tovik::ListToCommaText(items)), items);
}

void TestTranslation::commaTextFault_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("faulty");
    QTest::newRow("well-formed") << "\"a b\",c,\"d \"\"e\"\"\"" << false;
    // CommaTextToList reads such text without complaint and splits it into Not and solved. The
    // fault is reported separately, because a translator who forgot the quotes would otherwise get
    // one item too many unnoticed.
    QTest::newRow("blank outside quotes") << "\"a\",Not solved" << true;
    QTest::newRow("unclosed quote") << "\"a,b" << true;
    QTest::newRow("quote inside unquoted item") << "a\"b" << true;
    QTest::newRow("text after closing quote") << "\"a\"b,c" << true;
}

void TestTranslation::commaTextFault()
{
    QFETCH(QString, text);
    QFETCH(bool, faulty);
    QCOMPARE(!tovik::CommaTextFault(text).isEmpty(), faulty);
}

static QByteArray Header()
{
    // Built from the table's own header row, so these tests follow when the columns change.
    return LangTable::HeaderRow().join(u'\t').toUtf8();
}

static QByteArray Row(const QByteArray& kind, const QByteArray& id, const QByteArray& value = "v")
{
    // Fourteen cells: kind, identifier and one value repeated for the 12 languages. No line break
    // is added, so the callers choose the line ending.
    QByteArray r = kind + '\t' + id;
    for (int i = 0; i < 12; ++i)
        r += '\t' + value;
    return r;
}

void TestTranslation::parseTable_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("error");
    const QByteArray h = Header() + '\n';
    QTest::newRow("good, CRLF and a blank line")
        << h + Row("caption", "a") + "\r\n\r\n" + Row("hint", "a") + "\r\n" << 2 << "";
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + h + Row("caption", "a") << 1 << "";
    // Two empty cells beyond the fourteenth are tolerated, and the entry still has 12 values.
    QTest::newRow("trailing empty cells") << h + Row("caption", "a") + "\t\t\n" << 1 << "";
    // After the outer quotes are removed and the doubled ones halved, the cell reads "a b",c,
    // which is itself a list of two items.
    QTest::newRow("quoted cell") << h + Row("multiline", "x.Items", "\"\"\"a b\"\",c\"") << 1 << "";
    QTest::newRow("no header") << Row("caption", "a") << 0 << "header";
    QTest::newRow("header of another order") << Header().replace("DEUTSCH\tENGLISH", "ENGLISH\tDEUTSCH") + '\n'
                                              << 0 << "header";
    QTest::newRow("empty file") << QByteArray() << 0 << "header";
    // A bad row is reported and left out, and reading goes on: the row after it is the one that
    // counts.
    QTest::newRow("missing cell") << h + "caption\ta\tx\n" + Row("caption", "b") << 1 << "3 cells";
    QTest::newRow("unknown kind") << h + Row("captions", "a") << 0 << "unknown kind";
    QTest::newRow("no identifier") << h + Row("caption", "") << 0 << "no identifier";
    // The first of two equal rows is kept and the second reported. Kind and identifier together
    // form the key, which is why the next row, with another kind, is no repetition.
    QTest::newRow("same row twice") << h + Row("caption", "a") + '\n' + Row("caption", "a") << 1 << "twice";
    QTest::newRow("same name, other kind") << h + Row("caption", "a") + '\n' + Row("hint", "a") << 2 << "";
    QTest::newRow("unclosed quote") << h + Row("caption", "a", "\"x") << 0 << "quoted cell";
    QTest::newRow("line break in a cell") << h + Row("caption", "a", "\"x\ny\"") << 0 << "line break";
    // Both arrays are given their length because the text contains zero bytes, at the first of
    // which a plain literal would end.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE", 2) + QByteArray("k\0i\0", 4) << 0 << "UTF-16";
    // The bytes are not valid UTF-8. Unlike the faults above, this one is reported but the row is
    // still read, hence the count of 1.
    QTest::newRow("not UTF-8") << h + Row("caption", "a", "\xE9t\xE9") << 1 << "UTF-8";
}

void TestTranslation::parseTable()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rows);
    QFETCH(QString, error);
    QStringList errors;
    const LangTable table = LangTable::Parse(file, &errors);
    QCOMPARE(table.Entries().size(), rows);
    if (error.isEmpty()) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    } else {
        QVERIFY2(errors.join(u'\n').contains(error), qPrintable(errors.join(u'\n')));
    }
    // Holds for faulty files too: whatever was read has a value for each language, so code using
    // an entry may index it by language without checking.
    for (const auto& e : table.Entries())
        QCOMPARE(e.values.size(), 12);
}

// The faults CheckTable finds in a table of one row; what keeps the row from
// being read goes to parseErrors.
static QStringList CheckOneRow(const QByteArray& row, QStringList* parseErrors)
{
    const LangTable table = LangTable::Parse(Header() + '\n' + row + '\n', parseErrors);
    // A row that was left out, or read as several, would make the check of the table meaningless.
    // It goes into parseErrors, which the callers require to be empty.
    if (table.Entries().size() != 1)
        parseErrors->append(QStringLiteral("%1 rows read").arg(table.Entries().size()));
    return tovik::CheckTable(table);
}

void TestTranslation::checkTableFindsListFaults_data()
{
    QTest::addColumn<QByteArray>("german");
    QTest::addColumn<QString>("fault");
    // English list: "Put %d at %d", "Sets ''x''", "CSV|*.csv"
    QTest::newRow("good") << QByteArray("\"Setze %d auf %d\",\"Datei ''x''\",\"CSV|*.csv\"") << "";
    // The English list has three items and this one two. The rows below keep all three items and
    // break a single rule each.
    QTest::newRow("item missing") << QByteArray("\"Setze %d auf %d\",\"Datei ''x''\"") << "2 items";
    QTest::newRow("placeholder lost") << QByteArray("\"Setze %d\",\"Datei ''x''\",\"CSV|*.csv\"") << "placeholders";
    QTest::newRow("pair lost") << QByteArray("\"Setze %d auf %d\",\"Datei 'x'\",\"CSV|*.csv\"") << "quotation marks";
    // The middle item reads Datei " x " and so has two double quotes where the English has two
    // pairs of apostrophes, which is accepted. The next row has only one of them and is not.
    QTest::newRow("double quotes for the pairs")
        << QByteArray("\"Setze %d auf %d\",\"Datei \"\" x \"\"\",\"CSV|*.csv\"") << "";
    QTest::newRow("one double quote lost")
        << QByteArray("\"Setze %d auf %d\",\"Datei \"\" x\",\"CSV|*.csv\"") << "quotation marks";
    QTest::newRow("bar lost") << QByteArray("\"Setze %d auf %d\",\"Datei ''x''\",CSV") << "separators";
    QTest::newRow("unquoted blank") << QByteArray("Setze %d auf %d,\"Datei ''x''\",\"CSV|*.csv\"") << "quote items";
}

void TestTranslation::checkTableFindsListFaults()
{
    QFETCH(QByteArray, german);
    QFETCH(QString, fault);
    const QByteArray english = "\"Put %d at %d\",\"Sets ''x''\",\"CSV|*.csv\"";
    // Turns a list into one cell by doubling its quotes and adding a pair around it: "a b",c
    // becomes """a b"",c".
    auto quoted = [](QByteArray v) { return '"' + v.replace("\"", "\"\"") + '"'; };
    QByteArray row = "multiline\tStrList.Items\t" + quoted(english) + '\t' + quoted(german);
    // Portuguese and German are already in place, so ten more cells complete the twelve. They all
    // hold the English list, which leaves the German cell as the only possible source of a fault.
    for (int i = 3; i <= 12; ++i)
        row += '\t' + quoted(english);
    QStringList errors;
    const QStringList problems = CheckOneRow(row, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    if (fault.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    } else {
        QVERIFY2(problems.join(u'\n').contains(fault), qPrintable(problems.join(u'\n')));
        // The message has to name the language, since a row holds twelve cells that could be
        // meant.
        QVERIFY(problems.join(u'\n').contains(QStringLiteral("DEUTSCH")));
    }
}

void TestTranslation::checkTableFindsEmptyCells_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("fault");
    const QByteArray pt = "\tv";
    // Each row must end up with twelve cells: one from pt, one written out and ten from here. The
    // Turkish row takes nine instead, because its empty cell stands at the end.
    const QByteArray rest = QByteArray("\tv").repeated(10);
    QTest::newRow("caption, German empty") << "caption\tlbl" + pt + "\t" + rest << "line 2, lbl, DEUTSCH: empty cell";
    QTest::newRow("caption, Turkish empty") << "caption\tlbl" + pt + "\tv" + QByteArray("\tv").repeated(9) + "\t"
                                            << "line 2, lbl, TÜRK: empty cell";
    QTest::newRow("other string, Portuguese empty") << "otherstring\tcb.LabelCaption\t" + QByteArray("\tv").repeated(11)
                                                    << "PORTUGUÊS: empty cell";
    QTest::newRow("list") << "multiline\tmgDlg.ButtonTitles" + pt + "\t" + rest << "DEUTSCH: empty cell";
    // For this kind the first column is enough, as its text serves every language; the next row
    // shows that this one cell is required.
    QTest::newRow("dialog caption, first language only") << "dialogcaption\tYes\t&Yes" + QByteArray(11, '\t') << "";
    QTest::newRow("dialog caption without its text") << "dialogcaption\tYes" + QByteArray(12, '\t')
                                                     << "PORTUGUÊS: empty cell";
    // Empty cells are no fault for a font: only the first and the third of the twelve are filled
    // here, and nothing is reported.
    QTest::newRow("font of two languages") << "font\tlbl\tSegoe UI\t\tTahoma" + QByteArray(9, '\t') << "";
    QTest::newRow("all filled") << "caption\tlbl" + pt + "\tv" + rest << "";
}

void TestTranslation::checkTableFindsEmptyCells()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, fault);
    QStringList errors;
    const QStringList problems = CheckOneRow(row, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    if (fault.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    } else {
        // One empty cell gives one message, and the dialog caption with twelve empty cells also
        // gives just one.
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.constFirst().contains(fault), qPrintable(problems.join(u'\n')));
    }
}

void TestTranslation::shippedTablesAreWellFormed()
{
    const QDir dir(QStringLiteral(":/translations"));
    const QStringList names = dir.entryList({QStringLiteral("*.tsv")}, QDir::Files);
    // Without this, an empty or misnamed resource folder would leave the loop nothing to do and
    // the test would pass.
    QVERIFY(names.contains(QStringLiteral("TdlgMainMenu.tsv")));
    for (const QString& name : names) {
        QStringList problems;
        const LangTable table = LangTable::Load(dir.filePath(name), &problems);
        // The faults found while reading and those found in the content are gathered in one list,
        // so a failure shows both for the table it names.
        problems += tovik::CheckTable(table);
        QVERIFY2(problems.isEmpty(), qPrintable(name + u'\n' + problems.join(u'\n')));
        // A file with nothing but its header has no faults, but it would leave its window
        // untranslated.
        QVERIFY(!table.Entries().isEmpty());
    }
}

QTEST_MAIN(TestTranslation)
#include "test_translation.moc"
