// Qt's own texts (file dialogs, standard buttons) follow the game's language,
// and message texts joined by carriage returns show as separate lines.
#include "forms/udlgDM.h"
#include "platform/DialogService.h"
#include "platform/LangDispatcher.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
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
};

void TestQtTexts::qtTextsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("fileName");
    // Qt ships nothing for Romanian, and for Swedish no standard buttons.
    QTest::newRow("Portuguese") << 1 << "Cancelar" << "&Nome do Ficheiro:";
    QTest::newRow("German") << 2 << "Abbrechen" << "Datei&name:";
    QTest::newRow("English") << 3 << "Cancel" << "File &name:";
    QTest::newRow("Spanish") << 4 << "Cancelar" << "&Nombre de fichero:";
    QTest::newRow("French") << 5 << "Annuler" << "&Nom de fichier :";
    QTest::newRow("Italian") << 6 << "Annulla" << "&Nome del file:";
    QTest::newRow("Hungarian") << 7 << "Mégse" << "Fájl &neve:";
    QTest::newRow("Polish") << 8 << "Anuluj" << "Nazwa &pliku:";
    QTest::newRow("Romanian") << 9 << "Cancel" << "File &name:";
    QTest::newRow("Finnish") << 10 << "Peru" << "Tiedosto&nimi:";
    QTest::newRow("Swedish") << 11 << "Cancel" << "Fil&namn:";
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
    // Gone with the dispatcher.
    QCOMPARE(CancelText(), QStringLiteral("Cancel"));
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

QTEST_MAIN(TestQtTexts)
#include "test_qttexts.moc"
