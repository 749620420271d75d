// Texts of the main window that are fixed word for word in every language
// they are known in, odd spellings included: the level captions, the
// messages the puzzle boxes show, the language and help rows, the English
// and Portuguese captions. Each is read from the built window after a real
// change of language.
#include "forms/udlgDM.h"
#include "forms/udlgMainMenu.h"
#include "platform/LangDispatcher.h"
#include "platform/LangTable.h"
#include "platform/LangTranslator.h"
#include "platform/MessageBoxDlg.h"
#include "platform/StrList.h"
#include "platform/TipOfDay.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace tovik;

namespace {

// These are the numbers SetActiveLanguage takes. They count up from PT = 1 to TR = 12, so HU is 7,
// and a name put in the middle would shift those after it. The columns of Row12 and the lists from
// LangNames run in the same order but start at 0, hence the "language - 1" wherever they are
// indexed.
enum Lang { PT = 1, DE, EN, ES, FR, IT, HU, PL, RO, FI, SV, TR };

struct Quoted {
    int language;
    const char* id; // a component's name, "StrList[k]", or "mgDlg.ButtonTitles"
    const char* text;
};

// Twelve values of one row, languages 1..12.
struct Row12 {
    const char* id;
    // Index 0 is Portuguese and index 11 Turkish. A row given fewer than twelve texts still
    // compiles: the rest are null pointers, and the test would then expect an empty text for those
    // languages.
    const char* texts[12];
};

// Each row becomes twelve test rows, one per language. The comparison is exact, so case, spaces,
// the "&" of a shortcut and the kind of dots all count.
const Row12 kRows[] = {
    // Level group captions.
    {"gbEasy",
     {"10 - Fácil:", "10 - Einfach:", "10 - Easy:", "10 - Fácil:", "10 - Facile:", "10 - Facile:", "10 - Könnyű:",
      "10 - łatwy:", "10 - Ușor:", "10 - Helppo:", "10 - Enkelt:", "10 - Kolay:"}},
    {"gbMedium",
     {"20 - Médio:", "20 - Mittel:", "20 - Medium:", "20 - Medio:", "20 - Moyen:", "20 - Medio:", "20 - közepes:",
      "20 - Średni:", "20 - Mediu:", "20 - Keskitaso:", "20 - Medium:", "20 - Orta:"}},
    {"gbHard",
     {"30 - Difícil:", "30 - Experte:", "30 - Expert:", "30 - Experto:", "30 - Expert:", "30 - Esperto:",
      "30 - Szakértő:", "30 - Ekspert:", "30 - Expert:", "30 - Asiantuntija:", "30 - Expert:", "30 - Uzman:"}},
    {"gbEvil",
     {"40 - Extremo:", "40 - Extrem:", "40 - Extreme:", "40 - Extremo:", "40 - Extrême:", "40 - Estremo:",
      "40 - Extrém:", "40 - Ekstremalny:", "40 - Extreme:", "40 - Äärimmäinen:", "40 - Extreme:", "40 - Aşırı:"}},
    // Messages the puzzle boxes show.
    {"StrList[1]",
     {"Erro", "Fehler", "Error", "Error", "Erreur", "Errore", "Hiba", "Błąd", "Eroare", "Virhe", "Fel", "Hata"}},
    {"StrList[5]",
     {"Número", "Nummer", "Number", "Número", "Nombre", "Numero", "Szám", "Numer", "Număr", "Määrä", "Siffra",
      "Numara"}},
    {"StrList[48]",
     {"Puzzle: Solucionado pelo jogador", "Gelöst vom Spieler", "Solved by the player", "Resuelto por el jugador",
      "Résolu par le joueur", "Risolto dal giocatore", "A játékos megoldotta", "Rozwiązany przez gracza",
      "Rezolvat de jucător", "Pelaajan ratkaisema", "Lösas av spelaren", "Oyuncu tarafından çözüldü"}},
    {"StrList[49]",
     {"Puzzle: Solucionado pelo computador", "Gelöst vom Computer", "Solved by the computer",
      "Resuelto por la computadora", "Résolu par l'ordinateur", "Risolto dal computer", "Számítógép megoldja",
      "Rozwiązany przez komputer", "Rezolvat de computer", "Ratkaistiin tietokoneella", "Lösas av datorn",
      "Bilgisayar tarafından çözüldü"}},
    {"StrList[50]",
     {"Puzzle: Não solucionado", "Nicht gelöst", "Not solved", "No resuelto", "Pas résolu", "Non risolto",
      "Nincs megoldva", "Nierozwiazany", "Nu s-a rezolvat", "Ei ratkaistu", "Inte löst", "Çözülmedi"}},
    // The Language and Help menus.
    {"idioma1",
     {"Idioma", "Sprache", "Language", "Idioma", "Langage", "Linguaggio", "Nyelv", "Język", "Limba", "Kieli", "Språk",
      "Dil"}},
    {"ajuda1",
     {"Ajuda", "Hilfe", "Help", "Ayuda", "Aide", "Aiuto", "Segítség", "Wsparcie", "Ajutor", "Auta", "Hjälp",
      "Yardım"}},
    {"ActionHelp",
     {"Tópicos ...", "Themen ...", "Topics ...", "Temas ...", "Des Sujets ...", "Temi ...", "Témák ...", "Tematy ...",
      "Subiecte ...", "Aiheet ...", "Ämnen ...", "Konular ..."}},
    {"mgDlg.ButtonTitles",
     {"Sim,Não,Ok", "Ja,Nein,Ok", "Yes,No,Ok", "Si,No,Ok", "Oui,Non,Ok", "Sì,No,Ok", "Igen,Nem,Ok", "Tak,Nie,Ok",
      "Da,Nu,Ok", "Kyllä,Ei,Ok", "Já,Inte,Ok", "Evet,Değil,Ok"}},
    // The tip of the day's texts, kept in the main window's table.
    {"JvTipOfDay.Title",
     {"Dicas & Truques", "Tipps & Tricks", "Tips & Tricks", "Consejos & Trucos", "Conseils & Astuces",
      "Consigli & trucchi", "Tippek & Trükkök", "Porady & Triki", "Sfaturi & Trucuri", "Vihjeitä", "Tips & Tricks",
      "İpuçları & Hileler"}},
    {"JvTipOfDay.HeaderText",
     {"Sabia que...", "Wussten Sie das...", "Did you know that...", "Sabía usted que...", "Saviez-vous que...",
      "Lo sapevi...", "Tudtad, hogy...", "Czy wiedziałeś, że...", "Stiai asta...", "Tiesitkö että...",
      "Visste du att...", "Bunu biliyor muydun..."}},
    {"JvTipOfDay.CheckBoxText",
     {"&Mostrar Dicas no arranque", "&Starttipps anzeigen", "&Show Startup Tips", "&Mostrar consejos de inicio",
      "&Afficher les astuces", "&Mostra suggerimenti di avvio", "&Indítási tippek megjelenítése",
      "&Pokaż porady dotyczące uruchamiania", "&Afișează sfaturi de pornire", "&Näytä käynnistysvinkit",
      "&Visa starttips", "&Başlangıç İpuçlarını Göster"}},
    {"JvTipOfDay.ButtonNext.Caption",
     {"&Seguinte", "&Nächster", "&Next", "&Siguiente", "&Suivant", "&Il prossimo", "&Következő", "&Kolejny",
      "&Următor →", "&Seuraava", "&Nästa", "&Sonraki"}},
    {"JvTipOfDay.ButtonClose.Caption",
     {"&Fechar", "&Schließen", "&Close", "&Cerrar", "&Fermer", "&Chiudere", "&Bezárás", "&Blisko", "&Închide",
      "S&ulkea", "&Stänga", "&Kapat"}},
};

// In the rows of message 44 the marks around the name are two apostrophes each, not one double
// quote character. The six languages not listed for it use the real double quote, and
// missingFileMessagesQuoteTheirNamesAlike checks both groups.
const Quoted kSingles[] = {
    // Message 44: six languages set the file name off by double quotes.
    {PT, "StrList[44]", "Falta o ficheiro '' Hard.dll '' no computador."},
    {DE, "StrList[44]", "Die Datei '' Hard.dll '' fehlt auf dem Computer."},
    {EN, "StrList[44]", "The file '' Hard.dll '' is missing from the computer."},
    {HU, "StrList[44]", "A (z) '' Hard.dll '' fájl nem található."},
    {SV, "StrList[44]", "Filen '' Hard.dll '' hittades inte."},
    {TR, "StrList[44]", "'' Hard.dll '' dosyası bulunamadı."},
    // The update wizard's caption.
    {RO, "StrList[36]", "Actualizare program"},
    {EN, "StrList[36]", "Program Update"},
    {PT, "StrList[36]", "Actualização do programa"},
    // English captions of the window.
    {EN, "TdlgMainMenu", "TovikSudoku"},
    {EN, "file1", "File"},
    {EN, "tarefas1", "Tasks"},
    {EN, "player1", "Player"},
    {EN, "see1", "See"},
    {EN, "ActionLoadPuzlle", "Load a Puzzle..."},
    {EN, "ActionSavePuzzle", "Save the Puzzle..."},
    {EN, "ActionPrint", "Print the Puzzle..."},
    {EN, "ActionClose", "Close"},
    {EN, "ActionUndo", "Undo a move"},
    {EN, "ActionRedo", "Redo a move"},
    {EN, "ActionRestartPuzzle", "Restart the Puzzle"},
    {EN, "ActionSolve", "Solve the Puzzle"},
    {EN, "ActionStop", "Stop execution"},
    {EN, "ActionShowHide", "Show recording message"},
    {EN, "ActionPlayer", "Player name"},
    {EN, "ActionNewName", "Change player name"},
    {EN, "ActionScore", "Top score …"},
    {EN, "ActionStatistics", "Statistics ..."},
    {EN, "ActionWiki", "Sudoku, what is it?..."},
    {EN, "ActionTipOfDay", "Tip of the day..."},
    {EN, "ActionUpdates", "Check Update…"},
    {EN, "ActionAbout", "About ..."},
    {EN, "gbPuzzels", "Choose a Puzzle:"},
    {EN, "gbSugest", "Hints:"},
    {EN, "gbNumeric", "Virtual Keyboard:"},
    {EN, "gbSounds", "Sounds:"},
    // Portuguese captions of the window.
    {PT, "gbPuzzels", "Escolher um puzzle:"},
    {PT, "ActionAbout", "Acerca ..."},
    {PT, "ActionWiki", "Sudoku, o que é?..."},
    {PT, "ActionScore", "Melhores pontuações ..."},
    {PT, "ActionStatistics", "Estatísticas ..."},
    {PT, "ActionPrint", "Imprimir o Puzzle..."},
    {PT, "see1", "Ver"},
};

// The captions of the language actions, the same in every language.
const char* const kLanguageActions[12][2] = {
    {"APortuguese", "Português"}, {"AGerman", "Deutsche"}, {"AEnglish", "English"},   {"ASpanish", "Español"},
    {"AFrench", "Français"},      {"AItalian", "Italiano"}, {"AHungary", "Magyar"},  {"APolish", "Polski"},
    {"ARomanian", "Roman"},       {"AFinish", "Suomalainen"}, {"ASwedish", "Svensk"}, {"ATurkish", "Türk"},
};

} // namespace

// QtTest calls init and cleanup around every data row, so each row has a newly built window and no
// language is left over from the row before. The _data functions run before init, while the
// members below are still empty, and so must not use window_ or dlgDM.
class TestQuotedTexts : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowShowsTheQuotedText_data();
    void windowShowsTheQuotedText();
    void languageActionsReadTheSameEverywhere();
    void missingFileMessagesQuoteTheirNamesAlike_data();
    void missingFileMessagesQuoteTheirNamesAlike();

private:
    QString Shown(const QString& id) const;

    // Declared in the order they are built. If they were destroyed without cleanup, the members
    // would still go in reverse: window first, scripted dialogs last.
    std::unique_ptr<tovik::test::ScriptedDialogs> dialogs_;
    std::unique_ptr<tovik::test::TempDataFolder> folder_;
    std::unique_ptr<TdlgDM> dm_;
    std::unique_ptr<TdlgMainMenu> window_;
};

void TestQuotedTexts::init()
{
    // The scripted dialogs come first because building the data module over an empty data folder
    // already brings up warnings. The folder must also be there before the data module and the
    // window are made.
    dialogs_ = std::make_unique<tovik::test::ScriptedDialogs>();
    folder_ = std::make_unique<tovik::test::TempDataFolder>();
    // The tests reach the language dispatcher through the global dlgDM, which nothing here
    // assigns, so they depend on this object having been built.
    dm_ = std::make_unique<TdlgDM>();
    window_ = std::make_unique<TdlgMainMenu>();
}

// Takes everything down in the reverse order of init, and also runs after a row that failed.
// Without the resets, the next init would build a second data module while the first was still
// alive, since make_unique finishes before the old object is released.
void TestQuotedTexts::cleanup()
{
    window_.reset();
    dm_.reset();
    folder_.reset();
    dialogs_.reset();
}

// What the window shows for a row in the active language.
QString TestQuotedTexts::Shown(const QString& id) const
{
    // Anchored at both ends, so only a whole id of this form counts as a message: "StrList[48]"
    // captures "48" and fetches message 48.
    static const QRegularExpression message(QStringLiteral("^StrList\\[(\\d+)\\]$"));
    if (const auto m = message.match(id); m.hasMatch())
        return window_->StrList->Fetch(m.captured(1).toInt());
    // The titles are joined into one string such as "Ja,Nein,Ok", so one row checks all of them
    // and their order.
    if (id == QLatin1String("mgDlg.ButtonTitles"))
        return tovik::ListToCommaText(window_->mgDlg->ButtonTitles);
    if (id.startsWith(QLatin1String("JvTipOfDay."))) {
        // The tip window is made from its component's texts when it is shown.
        const QStringList path = id.split(u'.').mid(1);
        // The names after the first dot are followed as properties. For
        // "JvTipOfDay.ButtonNext.Caption" the loop runs once, to step into the ButtonNext object,
        // and Caption is then read from it as text. For "JvTipOfDay.Title" the loop does not run
        // and Title is read from the component itself.
        QObject* o = window_->JvTipOfDay;
        for (qsizetype i = 0; o && i + 1 < path.size(); ++i)
            o = o->property(path.at(i).toLatin1().constData()).value<QObject*>();
        // A step that leads to no object ends the loop with null and gives an empty text, as does
        // an unknown last property. A mistyped path therefore fails the comparison instead of
        // crashing.
        return o ? o->property(path.constLast().toLatin1().constData()).toString() : QString();
    }
    // findChild looks only below the window, never at the window itself, so its own title needs
    // this case.
    if (id == QLatin1String("TdlgMainMenu"))
        return window_->windowTitle();
    // If nothing has this object name, o is null, each cast below gives null too, and the last
    // return is reached. Group boxes and menus keep their caption in title(), the other kinds in
    // text().
    QObject* o = window_->findChild<QObject*>(id);
    if (auto* g = qobject_cast<QGroupBox*>(o))
        return g->title();
    if (auto* menu = qobject_cast<QMenu*>(o))
        return menu->title();
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    if (auto* l = qobject_cast<QLabel*>(o))
        return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    // Also reached when the object is of a kind not handled above. The id in the text shows in the
    // failure message which row was meant.
    return QStringLiteral("<no component %1>").arg(id);
}

void TestQuotedTexts::windowShowsTheQuotedText_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    // A dispatcher made just for this call supplies the names, because the data module does not
    // exist yet.
    const QStringList names = TsiLangDispatcher().LangNames();
    auto add = [&](int language, const char* id, const char* text) {
        // The row's name joins id and language, for example "gbEasy" and the name of language 7,
        // and stays unique as long as no id is given twice for one language. The texts hold
        // letters outside Latin-1, so they have to be read as UTF-8.
        QTest::addRow("%s %s", id, qPrintable(names.at(language - 1)))
            << language << QString::fromUtf8(id) << QString::fromUtf8(text);
    };
    for (const Row12& r : kRows)
        for (int n = 1; n <= 12; ++n)
            add(n, r.id, r.texts[n - 1]);
    for (const Quoted& q : kSingles)
        add(q.language, q.id, q.text);
}

void TestQuotedTexts::windowShowsTheQuotedText()
{
    QFETCH(int, language);
    QFETCH(QString, id);
    QFETCH(QString, text);
    // Through another language, so the row is applied by the change itself.
    dlgDM->siLangDispatcher->SetActiveLanguage(language == EN ? PT : EN);
    // Now the call is a real change whatever language the window started in: for 7 the steps are
    // 3, then 7; for 3 they are 1, then 3.
    dlgDM->siLangDispatcher->SetActiveLanguage(language);
    QCOMPARE(Shown(id), text);
}

void TestQuotedTexts::languageActionsReadTheSameEverywhere()
{
    // One window goes through all the languages in turn. The first mismatch ends the function, so
    // the languages after it are not tried in that run.
    for (int n = 1; n <= 12; ++n) {
        dlgDM->siLangDispatcher->SetActiveLanguage(n);
        for (const auto& action : kLanguageActions)
            QCOMPARE(Shown(QString::fromLatin1(action[0])), QString::fromUtf8(action[1]));
    }
}

void TestQuotedTexts::missingFileMessagesQuoteTheirNamesAlike_data()
{
    QTest::addColumn<int>("language");
    const QStringList names = TsiLangDispatcher().LangNames();
    // One row per language, so a failure in one does not hide the others.
    for (int n = 1; n <= 12; ++n)
        QTest::newRow(qPrintable(names.at(n - 1))) << n;
}

// Messages 41..45 say the same of five files: each language writes them as
// its message 44 with the other file's name.
void TestQuotedTexts::missingFileMessagesQuoteTheirNamesAlike()
{
    QFETCH(int, language);
    dlgDM->siLangDispatcher->SetActiveLanguage(language);
    // Message 44 is the pattern for the other four, which is why 44 is not in the list below.
    const QString hard = window_->StrList->Fetch(44);
    const std::pair<int, const char*> others[] = {{41, "Sets.dll"}, {42, "Easy.dll"}, {43, "Evil.dll"}, {45, "Medium.dll"}};
    // replace changes the string it is called on, so each round works on a copy and hard stays
    // whole for the check below. In English, message 41 must read "The file '' Sets.dll '' is
    // missing from the computer."
    for (const auto& [index, file] : others)
        QCOMPARE(window_->StrList->Fetch(index), QString(hard).replace(QLatin1String("Hard.dll"), QLatin1String(file)));
    // This also makes sure that the name really is in message 44. Without it, replace would change
    // nothing, and five identical messages would pass the loop above.
    if (language == ES || language == FR || language == IT || language == PL || language == RO || language == FI)
        QVERIFY2(hard.contains(QLatin1String("\" Hard.dll \"")), qPrintable(hard));
    else
        QVERIFY2(hard.contains(QLatin1String("'' Hard.dll ''")), qPrintable(hard));
}

// Makes a full QApplication, which the window's widgets need.
QTEST_MAIN(TestQuotedTexts)
#include "test_quotedtexts.moc"
