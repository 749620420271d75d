// A language switch in the real game: the first process asks, writes the new
// language and help file at its shut-down and ends; exactly one new process
// starts in the new language. Each runs the game as child processes.
#include "support/GameProcess.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>
#include <QtTest>

#include <csignal>

using namespace tovik::test;

namespace {

const QStringList kLanguageActions = {"APortuguese", "AGerman", "AEnglish", "ASpanish", "AFrench", "AItalian",
                                      "AHungary", "APolish", "ARomanian", "AFinish", "ASwedish", "ATurkish"};

QStringList Strings(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& s : v.toArray())
        out.append(s.toString());
    return out;
}

// The loop event of one process: its menus and disabled actions.
QJsonObject LoopOf(const GameSandbox& box, qint64 pid)
{
    for (const QJsonObject& o : box.lines())
        if (o.value(QStringLiteral("event")).toString() == QLatin1String("loop")
            && o.value(QStringLiteral("pid")).toInteger() == pid)
            return o;
    return {};
}

QStringList DisabledLanguages(const QJsonObject& loop)
{
    QStringList out;
    for (const QString& name : Strings(loop.value(QStringLiteral("disabled"))))
        if (kLanguageActions.contains(name))
            out.append(name);
    return out;
}

// The dialogs as one text, for a failure's message.
QByteArray Describe(const QList<QJsonObject>& dialogs)
{
    QByteArray out;
    for (const QJsonObject& d : dialogs)
        out += QJsonDocument(d).toJson(QJsonDocument::Compact) + '\n';
    return out;
}

// The Yes/No questions one process asked (pid 0: all). The restored box
// entry has no puzzle in these level files: its notice is not under test.
QList<QJsonObject> Questions(const GameSandbox& box, qint64 pid = 0)
{
    QList<QJsonObject> out;
    for (const QJsonObject& d : box.dialogs(pid))
        if (Strings(d.value(QStringLiteral("buttons"))) == QStringList{"Yes", "No"})
            out.append(d);
    return out;
}

QByteArray Settings(const GameSandbox& box)
{
    return decrypt(box.dataFile(QStringLiteral("Tovik.ini")), "Tovik.ini");
}

// Polls the log until count processes logged the event.
bool WaitForCount(const GameSandbox& box, const QString& event, int count, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (box.pidsOf(event).size() < count && t.elapsed() < timeoutMs)
        QThread::msleep(10);
    return box.pidsOf(event).size() >= count;
}
bool WaitForExits(const GameSandbox& box, int count, int timeoutMs)
{
    return WaitForCount(box, QStringLiteral("exit"), count, timeoutMs);
}
bool WaitForLoops(const GameSandbox& box, int count, int timeoutMs)
{
    return WaitForCount(box, QStringLiteral("loop"), count, timeoutMs);
}

QProcessEnvironment Choose(const QString& action, const QString& answer = {})
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("TOVIK_TEST_ACTION"), action);
    if (!answer.isEmpty())
        env.insert(QStringLiteral("TOVIK_TEST_ANSWER"), answer);
    return env;
}

} // namespace

class TestLanguageRestart : public QObject {
    Q_OBJECT
private slots:
    void yesRestartsOnceInTheNewLanguage();
    void noKeepsTheRun();
};

void TestLanguageRestart::yesRestartsOnceInTheNewLanguage()
{
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    // Neither process ends by its quit timer: the switch ends the first, the
    // test the second.
    auto first = box.start(60000, Choose(QStringLiteral("AEnglish"), QStringLiteral("Yes")));
    QVERIFY(first->waitForFinished(30000));
    QCOMPARE(first->exitCode(), 0);
    QVERIFY(WaitForLoops(box, 2, 30000));
    const QList<qint64> starts = box.pidsOf(QStringLiteral("start"));
    QCOMPARE(starts.size(), 2);
    const qint64 firstPid = starts.at(0);
    const qint64 secondPid = starts.at(1);
    QCOMPARE(box.pidsOf(QStringLiteral("exit")), QList<qint64>{firstPid});

    // What the first wrote at its shut-down, before the second writes anything.
    const QByteArray written = Settings(box);
    QVERIFY2(written.contains("\r\nActiveLang=3\r\n"), written.constData());
    QVERIFY2(written.contains("\r\nHelp=TovikSudoku-English.chm\r\n"), written.constData());

    ::kill(static_cast<pid_t>(secondPid), SIGTERM); // its session ends: a normal shut-down
    QVERIFY(WaitForExits(box, 2, 30000));
    QThread::msleep(500); // room for a wrong third start to show
    QCOMPARE(box.pidsOf(QStringLiteral("start")).size(), 2);
    QCOMPARE(box.pidsOf(QStringLiteral("exit")), (QList<qint64>{firstPid, secondPid}));

    // The first asked in Portuguese and was answered Yes.
    const QList<QJsonObject> asked = Questions(box, firstPid);
    QVERIFY2(asked.size() == 1, Describe(asked).constData());
    QCOMPARE(asked.at(0).value(QStringLiteral("caption")).toString(), QStringLiteral("Alteração de idioma"));
    QCOMPARE(Strings(asked.at(0).value(QStringLiteral("buttonTitles"))), (QStringList{"Sim", "Não"}));
    QCOMPARE(asked.at(0).value(QStringLiteral("answer")).toString(), QStringLiteral("Yes"));
    const QJsonObject before = LoopOf(box, firstPid);
    QCOMPARE(Strings(before.value(QStringLiteral("menus"))).value(4), QStringLiteral("Idioma"));
    QCOMPARE(DisabledLanguages(before), QStringList{"APortuguese"});

    // The second: English from the start, the English item the one greyed,
    // no question asked.
    QVERIFY2(Questions(box, secondPid).isEmpty(), Describe(box.dialogs(secondPid)).constData());
    const QJsonObject after = LoopOf(box, secondPid);
    QCOMPARE(Strings(after.value(QStringLiteral("menus"))),
             (QStringList{"File", "Tasks", "Player", "See", "Language", "Help"}));
    QCOMPARE(DisabledLanguages(after), QStringList{"AEnglish"});
    QVERIFY(!QFileInfo::exists(box.workDir()));
}

// No (the default answer) and the run goes on until it is closed: the
// language and the help file stay, no second process starts.
void TestLanguageRestart::noKeepsTheRun()
{
    GameSandbox box;
    installAllFiles(box, setsDatabase());
    const int rc = box.run(1500, Choose(QStringLiteral("AEnglish")));
    QCOMPARE(rc, 0);
    QThread::msleep(500);
    QCOMPARE(box.pidsOf(QStringLiteral("start")).size(), 1);
    QCOMPARE(box.pidsOf(QStringLiteral("exit")).size(), 1);
    const QList<QJsonObject> asked = Questions(box);
    QVERIFY2(asked.size() == 1, Describe(asked).constData());
    QCOMPARE(asked.at(0).value(QStringLiteral("answer")).toString(), QStringLiteral("No"));
    const QByteArray settings = Settings(box);
    QVERIFY2(settings.contains("ActiveLang=1"), settings.constData());
    QVERIFY2(settings.contains("Help=" + QFile::encodeName(BinDir()) + "/TovikSudoku-Portuguese.chm"),
             settings.constData());
}

QTEST_MAIN(TestLanguageRestart)
#include "test_languagerestart.moc"
