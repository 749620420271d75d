// Qt's own texts (file dialogs, standard buttons) follow the game's language,
// and message texts joined by carriage returns show as separate lines.
#include "forms/udlgDM.h"
#include "platform/DialogService.h"
#include "platform/LangDispatcher.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace tovik;

namespace {

// Runs inspect on the first modal dialog of that class that opens; inspect
// closes it.
template <typename Dialog>
void OnNextModal(std::function<void(Dialog*)> inspect)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
        auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        timer->stop();
        timer->deleteLater();
        inspect(dlg);
    });
    timer->start();
}

QString CancelText()
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text();
}

// Every text a person reads in the game's save dialog (labels, buttons and
// their tips, the context menu, the column titles, a folder's type and a
// file's date) and in Qt's question before a file is overwritten, which the
// dialog asks for existingFile. dates: the date column's texts.
QStringList SaveDialogTexts(const QString& folder, const QString& existingFile, QStringList* dates)
{
    QStringList texts;
    const auto add = [&texts](const QString& t) {
        if (!t.trimmed().isEmpty())
            texts.append(t);
    };
    OnNextModal<QFileDialog>([&](QFileDialog* dlg) {
        auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        // The folder is read on a thread of its own.
        QElapsedTimer read;
        read.start();
        while (view->model()->rowCount(view->rootIndex()) < 2 && read.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (auto* label : dlg->findChildren<QLabel*>())
            add(label->text());
        for (auto* button : dlg->findChildren<QAbstractButton*>()) {
            add(button->text());
            add(button->toolTip());
        }
        for (auto* action : dlg->findChildren<QAction*>())
            add(action->text());
        QAbstractItemModel* model = view->model();
        for (int c = 0; c < model->columnCount(); ++c)
            add(model->headerData(c, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            add(model->index(row, 2, view->rootIndex()).data().toString());
            dates->append(model->index(row, 3, view->rootIndex()).data().toString());
        }
        OnNextModal<QMessageBox>([&](QMessageBox* question) {
            add(question->text().section(u'\n', 1));
            for (auto* b : question->buttons())
                add(b->text());
            question->button(QMessageBox::No)->click();
        });
        // Typed, then at once Save: the folder read late cannot take it back.
        dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(existingFile).fileName());
        QMetaObject::invokeMethod(dlg, "accept"); // asks, answered No
        dlg->reject();
    });
    DialogRequest r;
    r.kind = DialogKind::SaveFile;
    r.caption = QStringLiteral("TovikSudoku");
    r.filter = QStringLiteral("CSV (*.csv)");
    r.initialPath = folder;
    DialogService::show(r);
    return texts;
}

// The standard buttons of a message box whose buttons have no titles of the
// game's.
QStringList QuestionButtons()
{
    QStringList texts;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        for (auto* b : box->buttons())
            texts.append(b->text());
        box->button(QMessageBox::Cancel)->click();
    });
    DialogRequest r;
    r.kind = DialogKind::MessageBox;
    r.caption = QStringLiteral("TovikSudoku");
    r.text = QStringLiteral("?");
    r.buttons = {DialogButton::Yes, DialogButton::No, DialogButton::Ok, DialogButton::Cancel, DialogButton::Close,
                 DialogButton::Abort, DialogButton::Retry, DialogButton::Ignore};
    DialogService::show(r);
    return texts;
}

QString FileNameLabel()
{
    QFileDialog dlg;
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    auto* label = dlg.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    return label ? label->text() : QStringLiteral("<no label>");
}

} // namespace

class TestQtTexts : public QObject {
    Q_OBJECT
private slots:
    void qtTextsFollowTheLanguage_data();
    void qtTextsFollowTheLanguage();
    void openDialogFollowsTheChange();
    void gameFileDialogInGerman();
    void messageBoxButtonsAndLineBreaks();
    void noEnglishOutsideEnglish_data();
    void noEnglishOutsideEnglish();
};

void TestQtTexts::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("fileName");
    // Qt ships nothing for Romanian, and for Swedish no standard buttons:
    // the game's own words.
    QTest::newRow("Portuguese") << 1 << "Cancelar" << "&Nome do Ficheiro:";
    QTest::newRow("German") << 2 << "Abbrechen" << "Datei&name:";
    QTest::newRow("English") << 3 << "Cancel" << "File &name:";
    QTest::newRow("Spanish") << 4 << "Cancelar" << "&Nombre de fichero:";
    QTest::newRow("French") << 5 << "Annuler" << "&Nom de fichier :";
    QTest::newRow("Italian") << 6 << "Annulla" << "&Nome del file:";
    QTest::newRow("Hungarian") << 7 << "Mégse" << "Fájl &neve:";
    QTest::newRow("Polish") << 8 << "Anuluj" << "Nazwa &pliku:";
    QTest::newRow("Romanian") << 9 << "Anulare" << "&Nume fișier:";
    QTest::newRow("Finnish") << 10 << "Peru" << "Tiedosto&nimi:";
    QTest::newRow("Swedish") << 11 << "Avbryt" << "Fil&namn:";
    QTest::newRow("Turkish") << 12 << "İptal" << "Dosya a&dı:";
}

void TestQtTexts::qtTextsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, cancel);
    QFETCH(QString, fileName);
    {
        TsiLangDispatcher dispatcher;
        dispatcher.SetActiveLanguage(language);
        QCOMPARE(CancelText(), cancel);
        QCOMPARE(FileNameLabel(), fileName);
        // None for English, Qt's own language, and none for Romanian.
        QCOMPARE(dispatcher.QtCatalogs().isEmpty(), language == 3 || language == 9);
        // A value the dispatcher refuses changes nothing.
        dispatcher.SetActiveLanguage(13);
        QCOMPARE(CancelText(), cancel);
    }
    // Gone with the dispatcher, the locale too.
    QCOMPARE(CancelText(), QStringLiteral("Cancel"));
    QCOMPARE(QLocale(), QLocale::system());
}

void TestQtTexts::openDialogFollowsTheChange()
{
    TsiLangDispatcher dispatcher;
    dispatcher.SetActiveLanguage(2);
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    box.show();
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    dispatcher.SetActiveLanguage(3);
    QTRY_COMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    dispatcher.SetActiveLanguage(5);
    QTRY_COMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
}

// The game's own open dialog, shown for real with the game's dispatcher.
void TestQtTexts::gameFileDialogInGerman()
{
    test::TempDataFolder folder;
    std::unique_ptr<TdlgDM> dm;
    {
        test::ScriptedDialogs dialogs; // the empty data folder's warnings
        dm = std::make_unique<TdlgDM>();
    }
    dlgDM->siLangDispatcher->SetActiveLanguage(2);
    QString cancel, lookIn;
    OnNextModal<QFileDialog>([&](QFileDialog* dlg) {
        if (auto* buttons = dlg->findChild<QDialogButtonBox*>())
            cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        if (auto* label = dlg->findChild<QLabel*>(QStringLiteral("lookInLabel")))
            lookIn = label->text();
        dlg->reject();
    });
    DialogRequest r;
    r.kind = DialogKind::OpenFile;
    r.caption = QStringLiteral("Datei öffnen...");
    r.filter = QStringLiteral("CSV-Dateien (*.csv)");
    r.initialPath = folder.path();
    QCOMPARE(DialogService::show(r).button, DialogButton::Cancel);
    QCOMPARE(cancel, QStringLiteral("Abbrechen"));
    QCOMPARE(lookIn, QStringLiteral("Suchen in:"));
}

// A real message box: carriage returns alone or with line feeds become line
// breaks, the request keeps its text, buttons without a title of the game's
// take Qt's word in the active language.
void TestQtTexts::messageBoxButtonsAndLineBreaks()
{
    TsiLangDispatcher dispatcher;
    dispatcher.SetActiveLanguage(2);
    QString text, cancel, yes;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
        text = box->text();
        cancel = box->button(QMessageBox::Cancel)->text();
        yes = box->button(QMessageBox::Yes)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    DialogRequest r;
    r.kind = DialogKind::MessageBox;
    r.caption = QStringLiteral("Sprachwechsel");
    r.text = QStringLiteral("Das Programm wird neu gestartet.\r\rFortfahren?\r\nJa oder nein.");
    r.buttons = {DialogButton::Yes, DialogButton::Cancel};
    r.buttonTitles = {QStringLiteral("Ja"), QString()};
    r.defaultButton = DialogButton::Cancel;
    QCOMPARE(DialogService::show(r).button, DialogButton::Cancel);
    QCOMPARE(text, QStringLiteral("Das Programm wird neu gestartet.\n\nFortfahren?\nJa oder nein."));
    QCOMPARE(yes, QStringLiteral("Ja"));
    QCOMPARE(cancel, QStringLiteral("Abbrechen"));
    QVERIFY(DialogService::shown().constLast().text.contains(QStringLiteral("\r\r")));
}

void TestQtTexts::noEnglishOutsideEnglish_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("locale");
    for (int language = 1; language <= 12; ++language)
        QTest::newRow(qPrintable(TsiLangDispatcher().LangNames().value(language - 1))) << language
            << QString::fromLatin1("pt_PT de_DE en_US es_ES fr_FR it_IT hu_HU pl_PL ro_RO fi_FI sv_SE tr_TR")
                   .section(u' ', language - 1, language - 1);
}

// A save dialog over a folder and a file it offers to overwrite, and a
// question with every standard button: outside English, no text of theirs
// is one of Qt's English words, and the dates follow the language.
void TestQtTexts::noEnglishOutsideEnglish()
{
    QFETCH(int, language);
    QFETCH(QString, locale);
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Sub"));
    QFile file(folder.filePath(QStringLiteral("a.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("1") == 1);
    file.close();
    const QDateTime modified = QFileInfo(folder.filePath(QStringLiteral("a.csv"))).lastModified();

    const auto textsIn = [&](int lang, QStringList* dates) {
        TsiLangDispatcher dispatcher;
        dispatcher.SetActiveLanguage(lang);
        return SaveDialogTexts(folder.path(), folder.filePath(QStringLiteral("a.csv")), dates) + QuestionButtons();
    };
    QStringList englishDates, dates;
    const QStringList english = textsIn(3, &englishDates);
    const QStringList texts = textsIn(language, &dates);
    QVERIFY(english.contains(QStringLiteral("Look in:")) && english.contains(QStringLiteral("&Yes")));
    QCOMPARE(texts.size(), english.size());
    if (language != 3) {
        // Words that are the same in that language.
        QStringList same{QStringLiteral("OK")};
        if (language == 2)
            same << QStringLiteral("Name");
        if (language == 4 || language == 6)
            same << QStringLiteral("&No");
        if (language == 5)
            same << QStringLiteral("Type");
        QStringList untranslated;
        for (const QString& t : texts)
            if (english.contains(t) && !same.contains(t))
                untranslated.append(t);
        QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(QStringLiteral(" | "))));
    }
    QVERIFY(dates.contains(QLocale(locale).toString(modified, QLocale::ShortFormat)));
}

QTEST_MAIN(TestQtTexts)
#include "test_qttexts.moc"
