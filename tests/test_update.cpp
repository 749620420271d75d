/*
 * Exercises the whole update path, from asking a server for a signed description to files replaced
 * in a program folder, with real files, child processes and local servers. A test describes an
 * update in a SignedUpdate, publishes it through prepare(), lets TWebUpdate run against a
 * temporary program folder, and then compares folder snapshots, the server's request log and the
 * reported result. The installer, the crash recovery, the separate updater program and the maker's
 * signing tool are also driven directly, without the component. The fixture's state is built anew
 * for each data row, and a component exists only after prepare(). The two shell scripts standing
 * in for the game write to starts.log, which shows which version ran, in what order and on which
 * data.
 */
#include "support/GameProcess.h"
#include "support/TestSupport.h"
#include "support/UpdateServer.h"
#include "program/DataFolderLock.h"
#include "update/Archives.h"
#include "update/Installer.h"
#include "update/Signature.h"
#include "update/UpdateInfo.h"
#include "update/WebUpdate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tovik;
using namespace tovik::test;
using Result = TWebUpdate::TUpdateResult;

namespace {

// The signature's address is the description's with .sig added. Tests compare these two with the
// server's request log, so their order in a comparison matters: the description is asked for
// first, then its signature.
const QString kInf = QStringLiteral("/wuTovikSudoku/TovikSudoku.INF");
const QString kSig = QStringLiteral("/wuTovikSudoku/TovikSudoku.INF.sig");
// The old game runs until told to quit; at its end it notes the data it
// sees, so the log shows whether anything was replaced under it.
const QByteArray kOldGame = "#!/bin/sh\necho old >> starts.log\nread line\ncat data.txt >> starts.log\necho >> starts.log\n";
// Ends at once, unlike the old game, so a new version started by the updater leaves exactly one
// line in the log and no process behind. It must differ from kOldGame, as comparing the two is how
// tests tell which executable is in the folder.
const QByteArray kNewGame = "#!/bin/sh\necho new >> starts.log\n";

// WriteAll, making the folders on the way.
void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    WriteAll(path, bytes);
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// A cabinet made by gcab from (name, contents); then each (from, to) pair of
// equal length is patched into the stored names, which gcab itself cleans.
QByteArray makeCab(const QList<QPair<QString, QByteArray>>& entries, const QList<QPair<QByteArray, QByteArray>>& patches = {})
{
    // The folder vanishes when the function returns, so the finished cabinet is handed back as
    // bytes and not as a path.
    QTemporaryDir dir;
    QStringList args{QStringLiteral("-c"), QStringLiteral("out.cab")};
    for (const auto& [name, bytes] : entries) {
        put(dir.filePath(name), bytes);
        args.append(name);
    }
    QProcess gcab;
    // gcab runs inside the folder and gets relative names, so the cabinet stores the names as
    // given in entries and not the temporary path.
    gcab.setWorkingDirectory(dir.path());
    gcab.start(QStringLiteral("gcab"), args);
    // A gcab that is not installed, hangs for ten seconds or reports an error aborts the whole
    // test program. The tables build archives while their rows are being made, so there would be
    // no sensible row to go on with.
    if (!gcab.waitForFinished(10000) || gcab.exitCode() != 0)
        qFatal("gcab failed: %s", gcab.readAllStandardError().constData());
    QByteArray cab = ReadAll(dir.filePath(QStringLiteral("out.cab")));
    for (const auto& [from, to] : patches) {
        // Equal length keeps every offset recorded in the cabinet right, so only the name changes.
        // For example xx\evil.txt and ..\evil.txt are both 11 bytes. The contains check catches a
        // name that was stored differently from what the row expects. Note that replace changes
        // each occurrence, in file contents too, so the patched text must be distinctive.
        Q_ASSERT(from.size() == to.size() && cab.contains(from));
        cab.replace(from, to);
    }
    return cab;
}

QByteArray makeZip(const QList<QPair<QString, QByteArray>>& entries)
{
    QTemporaryDir dir;
    WriteZip(dir.filePath(QStringLiteral("x.zip")), entries);
    return ReadAll(dir.filePath(QStringLiteral("x.zip")));
}

QByteArray withLine(QByteArray description, const QByteArray& from, const QByteArray& to)
{
    // Without this check a field written differently in the description would leave the text
    // unaltered, and a row would then test a valid update by mistake. The description is taken by
    // value, so the caller's copy stays as it was.
    Q_ASSERT(description.contains(from));
    return description.replace(from, to);
}

// The files under the staging folder's install tree, as StageUpdate leaves
// them; the set to install.
QList<TStagedFile> stage(const TStagingFolder& staging, const QList<QPair<QString, QByteArray>>& files)
{
    // Each entry records the name relative to the program folder, with the size and digest of the
    // bytes just written. A test that alters a staged file afterwards therefore has a set that no
    // longer matches its files, which is how a damaged file is made.
    QList<TStagedFile> set;
    for (const auto& [name, bytes] : files) {
        put(staging.filePath(QStringLiteral("install/") + name), bytes);
        set.append(TStagedFile{name, bytes.size(), sha256(bytes)});
    }
    return set;
}

// A program folder's entries apart from the staging folders.
QStringList outsideStaging(QStringList entries)
{
    // Staging folders lie inside the program folder and would show up in its snapshot. Matching
    // the start of the entry drops the folder and everything beneath it, since the paths of its
    // contents begin with the same name.
    entries.removeIf([](const QString& e) { return e.startsWith(QLatin1String(TStagingFolder::Prefix)); });
    return entries;
}

// Runs work in a child process; the signal that ended it, 0 for none.
int inChild(const std::function<void()>& work)
{
    // The child works on its own copy of memory, so counters or objects it changes stay unchanged
    // in the parent. What it did to the files on disk is the only thing that carries over, just as
    // after a real crash.
    const pid_t pid = ::fork();
    if (pid == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that finishes its work leaves through _exit(0) and gives 0 here, so a test expecting
    // SIGKILL fails if the chosen moment was never reached. _exit also skips destructors and exit
    // handlers, which keeps the child from removing the parent's temporary folders.
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

} // namespace

// Qt Test runs the private slots as tests, calls the _data slot of the same name first for its
// table, and wraps init and cleanup around every row. No row can therefore see the files, the
// server or the counters of another.
class TestUpdate : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void versions_data();
    void versions();
    void descriptionRoundTrip();
    void newerVersionFound();
    void nothingNewer_data();
    void nothingNewer();
    void textsOfTheLanguage();
    void badInput_data();
    void badInput();
    void lyingZipEntry_data();
    void lyingZipEntry();
    void installsInPlace();
    void installerKeepsTheSetOnFailure();
    void reservedNames_data();
    void reservedNames();
    void unsafeProgramFolder_data();
    void unsafeProgramFolder();
    void interruptedInstall_data();
    void interruptedInstall();
    void leftoversOfAnInstall();
    void restartDeclinedInstallsNothing();
    void signedUpdateReplacesTheExecutable();
    void updaterRefusesAStrayStagedEntry();
    void updaterChecksWhatItInstalls_data();
    void updaterChecksWhatItInstalls();
    void makersTool();

private:
    // A program folder holding the old game and one data file; the update
    // component pointed at the server, at the folder and at the update's key.
    void prepare(const SignedUpdate& update);
    // DoUpdate; the failure it reported, or Ok.
    Result runUpdate();
    QByteArray programFile(const char* name) const { return ReadAll(program_ + QLatin1Char('/') + QLatin1String(name)); }
    // A staging folder, held by nobody, as the game hands it to the updater:
    // the downloaded files and the description; its digest in *sha.
    QString stageForUpdater(const SignedUpdate& u, QByteArray* sha);
    int runUpdater(const QString& staging, const QByteArray& sha);

    // Holds the program folder as a sub-folder, so the tests have a place just outside it where an
    // escaping file would land. Members are destroyed from last to first, which gives the
    // component, the server, then the folder: the same order as in cleanup.
    std::unique_ptr<QTemporaryDir> root_;
    QString program_;
    std::unique_ptr<UpdateServer> server_;
    std::unique_ptr<TWebUpdate> wu_;
    // Counts how often the component asked the game to end. It must stay 0 for an update that is
    // refused, declined or leaves the executable alone.
    int terminated_ = 0;
    // The process's working folder before the test. The component may move it into the program
    // folder, which is deleted at the end of the test.
    QString savedCurrent_;
};

void TestUpdate::init()
{
    savedCurrent_ = QDir::currentPath();
    root_ = std::make_unique<QTemporaryDir>();
    program_ = root_->filePath(QStringLiteral("program"));
    QDir().mkpath(program_);
    WriteAll(program_ + QStringLiteral("/TovikSudoku"), kOldGame);
    // The execute bit is needed because the script is really started, by a test as the running
    // game and by the updater after its work.
    QFile::setPermissions(program_ + QStringLiteral("/TovikSudoku"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteAll(program_ + QStringLiteral("/data.txt"), "old data");
    server_ = std::make_unique<UpdateServer>();
    terminated_ = 0;
}

// The order matters. The process first leaves the program folder, then the component goes before
// the server it points at, and the folder goes last. Tests that never called prepare() have no
// component, and resetting an empty pointer does nothing.
void TestUpdate::cleanup()
{
    QDir::setCurrent(savedCurrent_);
    wu_.reset();
    server_.reset();
    root_.reset();
}

// Publishes the update as it stands, so versions, files and texts must be set before this call. A
// later change needs another publish, as the archive rows of the bad-input table do. The Terminate
// callback is replaced by a counter, so the test process itself goes on.
void TestUpdate::prepare(const SignedUpdate& update)
{
    update.publish(*server_);
    wu_ = UpdateComponentFor(*server_, update, program_);
    wu_->Terminate = [this] { ++terminated_; };
}

// The spy is attached before DoUpdate, as it records only signals sent after it was made. If
// several failures were reported the first one counts. Ok means merely that no failure was
// signalled, so callers must still check the files.
Result TestUpdate::runUpdate()
{
    QSignalSpy failed(wu_.get(), &TWebUpdate::Failed);
    wu_->DoUpdate();
    return failed.isEmpty() ? Result::Ok : failed.first().first().value<Result>();
}

void TestUpdate::versions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "5.3.8403.7279" << true;
    // 65535 is the largest value of 16 bits and 65536, tried below, the first one beyond. The two
    // rows together pin the limit of a part from both sides.
    QTest::newRow("largest parts") << "65535.65535.65535.65535" << true;
    QTest::newRow("leading zeros") << "01.02.03.04" << true;
    QTest::newRow("five parts") << "1.0.0.0.0" << false;
    QTest::newRow("three parts") << "1.0.0" << false;
    // The first part is beyond 32 bits as well as 16, so it has to fail as a number that is too
    // large and must not wrap round to a small valid one.
    QTest::newRow("too large") << "999999999999.0.0.0" << false;
    QTest::newRow("one over 16 bits") << "65536.0.0.0" << false;
    QTest::newRow("sign") << "-1.0.0.0" << false;
    QTest::newRow("blank inside") << "1. 0.0.0" << false;
    QTest::newRow("empty part") << "1..0.0" << false;
    QTest::newRow("letters") << "1.0.0.a" << false;
}

void TestUpdate::versions()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(TFileVersion::Parse(text).has_value(), valid);
    // Compared part by part as numbers, not as text.
    QVERIFY(*TFileVersion::Parse(QStringLiteral("1.0.0.10")) > *TFileVersion::Parse(QStringLiteral("1.0.0.9")));
    // An earlier part decides whatever follows it, even when the later parts are at their maximum.
    // In the check before this, 10 beats 9 as a number although the text 10 sorts before 9.
    QVERIFY(*TFileVersion::Parse(QStringLiteral("2.0.0.0")) > *TFileVersion::Parse(QStringLiteral("1.65535.65535.65535")));
}

void TestUpdate::descriptionRoundTrip()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("TovikSudoku"), "exe");
    // A %1 in a name would be filled in by mistake if the text were built with chained
    // QString::arg calls, so the name has to come back unchanged.
    u.addFile(QStringLiteral("sub/100%1.txt"), "name with a percent");
    // The description keeps one value to a line. A line break inside a value would make its second
    // half a line of its own, so it comes back as a blank: the two lines read The game itself.
    u.info.Files[0].Description = QStringLiteral("The game\nitself");
    u.info.ReplacesExecutable = true;
    u.info.WhatsNew.Name = QStringLiteral("whatsnew.txt");
    u.info.WhatsNew.ByCode.insert(QStringLiteral("EN"), {QStringLiteral("whatsnewEN.txt"), 3, sha256("new")});
    const auto back = ParseUpdateInfo(u.description());
    QVERIFY(back);
    QCOMPARE(back->Version.ToString(), QStringLiteral("2.0.0.0"));
    QCOMPARE(back->Date, QDate(2026, 12, 21));
    QCOMPARE(back->Time, QTime(14, 30));
    QVERIFY(back->ReplacesExecutable);
    QCOMPARE(back->Files.size(), 2);
    QCOMPARE(back->Files[1].Name, QStringLiteral("sub/100%1.txt"));
    QCOMPARE(back->Files[0].Description, QStringLiteral("The game itself"));
    QCOMPARE(back->Files[0].Sha256, sha256("exe"));
    QCOMPARE(back->WhatsNew.For(QStringLiteral("EN"))->Name, QStringLiteral("whatsnewEN.txt"));
    // No text was entered under the empty language code, so a language that is not listed yields
    // null. Callers have to check the result before using it.
    QVERIFY(!back->WhatsNew.For(QStringLiteral("PT")));

    // Date and time follow dd/mm/yyyy and hh:nn, nothing else.
    QVERIFY(!ParseUpdateInfo(withLine(u.description(), "Date=21/12/2026", "Date=12/21/2026")));
    QVERIFY(!ParseUpdateInfo(withLine(u.description(), "Time=14:30", "Time=2:30 PM")));
    // The count and the sections have to agree: there are two file sections, so a count of 3 makes
    // the description invalid as a whole and not just one file short.
    QVERIFY(!ParseUpdateInfo(withLine(u.description(), "Files=2", "Files=3")));
    // A second File1 section is refused. Merging the two, or letting the later one win, would
    // leave it open which name belongs to the listed digest.
    QVERIFY(!ParseUpdateInfo(u.description() + "\n[File1]\nName=again\n"));
}

void TestUpdate::newerVersionFound()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    prepare(u);
    const QString current = QDir::currentPath();
    QVERIFY(wu_->NewVersionAvailable(false));
    QCOMPARE(wu_->NewVersion(), QStringLiteral("2.0.0.0"));
    QCOMPARE(wu_->Update()->Files.size(), 1);
    // Checking costs two requests and fetches none of the listed files. Together with the
    // unchanged data.txt below, this shows that asking for a version has no effect on the program
    // folder.
    QCOMPARE(server_->requests(), QStringList({kInf, kSig}));
    QCOMPARE(server_->agents(), QList<QByteArray>({"TWebUpdate", "TWebUpdate"}));
    QCOMPARE(QDir::currentPath(), current); // InitPath false leaves it alone
    QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("old data"));

    // Asked again, it asks the server again.
    QVERIFY(wu_->NewVersionAvailable(true));
    QCOMPARE(server_->requests().size(), 4);
    // The canonical path is compared because the temporary folder may be reached through a
    // symbolic link, while the current path comes back resolved.
    QCOMPARE(QDir::currentPath(), QFileInfo(program_).canonicalFilePath());

    // A redirect on the same server is followed.
    wu_->URL = server_->url(QStringLiteral("/moved/TovikSudoku.INF"));
    server_->set(QStringLiteral("/moved/TovikSudoku.INF"), UpdateServer::Route{301, {}, UpdateServer::Behaviour::Normal, kInf.toLatin1()});
    server_->set(QStringLiteral("/moved/TovikSudoku.INF.sig"), UpdateServer::Route{302, {}, UpdateServer::Behaviour::Normal, kSig.toLatin1()});
    QVERIFY(wu_->NewVersionAvailable(false));
    // The first four requests belong to the two checks above. After them each moved address is
    // followed by the address it points to, and the description is finished before its signature
    // is asked for.
    QCOMPARE(server_->requests().mid(4), QStringList({QStringLiteral("/moved/TovikSudoku.INF"), kInf,
                                                      QStringLiteral("/moved/TovikSudoku.INF.sig"), kSig}));
}

void TestUpdate::nothingNewer_data()
{
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("running");
    QTest::newRow("same version") << "1.0.0.0" << "1.0.0.0";
    QTest::newRow("older version") << "1.0.0.9" << "1.0.0.10";
    QTest::newRow("running version unknown") << "2.0.0.0" << "";
}

void TestUpdate::nothingNewer()
{
    QFETCH(QString, offered);
    QFETCH(QString, running);
    SignedUpdate u;
    u.info.Version = *TFileVersion::Parse(offered);
    u.addFile(QStringLiteral("data.txt"), "new data");
    prepare(u);
    wu_->CurrentVersion = running;
    QVERIFY(!wu_->NewVersionAvailable(false));
    // DoUpdate does not depend on the caller having looked at the answer of the check: called in
    // spite of it, it ends with NoUpdateOnServer and leaves the files alone.
    QCOMPARE(runUpdate(), Result::NoUpdateOnServer);
    QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("old data"));

    // No server set: nothing newer at once, nothing asked.
    wu_->CurrentVersion = QStringLiteral("1.0.0.0");
    wu_->URL = QUrl();
    const int asked = server_->requests().size();
    QVERIFY(!wu_->NewVersionAvailable(false));
    QCOMPARE(server_->requests().size(), asked);
}

void TestUpdate::textsOfTheLanguage()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    const QByteArray en = "What is new: more puzzles.", pt = "Novidades: mais puzzles.", other = "Default text";
    u.info.WhatsNew.Name = QStringLiteral("whatsnew.txt");
    u.info.WhatsNew.ByCode.insert(QStringLiteral("EN"), {QStringLiteral("whatsnewEN.txt"), en.size(), sha256(en)});
    u.info.WhatsNew.ByCode.insert(QStringLiteral("PT"), {QStringLiteral("whatsnewPT.txt"), pt.size(), sha256(pt)});
    // The entry under the empty code is the default for languages without a text of their own.
    // WhatsNew gets one here and License does not, which is why FI finds a text in the first and
    // nothing in the second.
    u.info.WhatsNew.ByCode.insert(QString(), {QStringLiteral("whatsnew.txt"), other.size(), sha256(other)});
    const QByteArray licence = "You may play.";
    u.info.License.Name = QStringLiteral("license.txt");
    u.info.License.ByCode.insert(QStringLiteral("RO"), {QStringLiteral("licenseRO.txt"), licence.size(), sha256(licence)});
    prepare(u);
    server_->set(QStringLiteral("/wuTovikSudoku/whatsnewEN.txt"), en);
    server_->set(QStringLiteral("/wuTovikSudoku/whatsnewPT.txt"), pt);
    server_->set(QStringLiteral("/wuTovikSudoku/whatsnew.txt"), other);
    // The text served has 17 bytes and the one in the signed description, You may play., has 13,
    // so neither size nor digest fits. Such a text is treated as absent and is not shown.
    server_->set(QStringLiteral("/wuTovikSudoku/licenseRO.txt"), "You may not play.");
    QVERIFY(wu_->NewVersionAvailable(false));

    // Only LanguageID changes from here on. One check is enough for all languages, since the
    // description it took in lists every text by its code.
    wu_->LanguageID = QStringLiteral("PT");
    QCOMPARE(wu_->WhatsNewText(), QString::fromUtf8(pt));
    wu_->LanguageID = QStringLiteral("EN");
    QCOMPARE(wu_->WhatsNewText(), QString::fromUtf8(en));
    wu_->LanguageID = QStringLiteral("FI");
    QCOMPARE(wu_->WhatsNewText(), QString::fromUtf8(other));
    QVERIFY(wu_->LicenseText().isEmpty()); // none for FI, no default
    wu_->LanguageID = QStringLiteral("RO");
    QVERIFY(wu_->LicenseText().isEmpty()); // the served text is not the signed one
}

// The bad-input table: every row ends with nothing installed, the running
// version intact and nothing left behind.
using Setup = std::function<void(SignedUpdate&, UpdateServer& server, UpdateServer& other, TWebUpdate&)>;
// Lets a std::function travel through a Qt Test column, which stores its values in QVariant. It
// has to stand at namespace scope and ahead of the first addColumn or QFETCH of this type.
Q_DECLARE_METATYPE(Setup)

void TestUpdate::badInput_data()
{
    // A setup runs after prepare(), when a complete and valid update is already published. Each
    // row spoils one thing in it, so the expected failure has a single cause. The helpers below
    // are captured by value because the stored setups are called long after this function has
    // returned.
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<Result>("expected");

    // Serves an altered description with a valid signature over the altered text. The refusal must
    // then come from the content or its size, as the signature check passes.
    const auto reserve = [](SignedUpdate& u, UpdateServer& s, const QByteArray& description) {
        s.set(kInf, description);
        s.set(kSig, u.sign(description));
    };
    // Changes what is served under a file's name and leaves the signed description alone, so the
    // two disagree.
    const auto serveFile = [](UpdateServer& s, const QString& name, UpdateServer::Route r) {
        s.set(QStringLiteral("/wuTovikSudoku/") + name, std::move(r));
    };
    // Adds an archive to the update and publishes it again, with the right size, digest and
    // signature. The download therefore succeeds, and only what is inside the archive can stop the
    // update.
    const auto archive = [](SignedUpdate& u, UpdateServer& s, const QString& name, const QByteArray& bytes) {
        u.addFile(name, bytes);
        u.publish(s);
    };

    QTest::newRow("server down") << Setup([](SignedUpdate&, UpdateServer&, UpdateServer&, TWebUpdate& wu) {
        wu.URL.setPort(ClosedLoopbackPort());
    }) << Result::CannotConnect;
    // The connection is accepted but no answer comes, so this row ends through the component's own
    // time limit. It is reported like a closed port.
    QTest::newRow("silent server") << Setup([](SignedUpdate&, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        s.set(kInf, UpdateServer::Route{200, {}, UpdateServer::Behaviour::Silent});
    }) << Result::CannotConnect;
    QTest::newRow("404") << Setup([](SignedUpdate&, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        s.remove(kInf);
    }) << Result::NoUpdateOnServer;
    QTest::newRow("500") << Setup([](SignedUpdate&, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        s.set(kInf, UpdateServer::Route{500, "broken"});
    }) << Result::NoUpdateOnServer;
    QTest::newRow("redirect to another host") << Setup([](SignedUpdate& u, UpdateServer& s, UpdateServer& other, TWebUpdate&) {
        u.publish(other);
        s.set(kInf, UpdateServer::Route{302, {}, UpdateServer::Behaviour::Normal,
                                        other.url().toString().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")).toLatin1()});
    }) << Result::NoUpdateOnServer;
    QTest::newRow("redirect to another port") << Setup([](SignedUpdate& u, UpdateServer& s, UpdateServer& other, TWebUpdate&) {
        u.publish(other);
        s.set(kInf, UpdateServer::Route{301, {}, UpdateServer::Behaviour::Normal, other.url().toEncoded()});
    }) << Result::NoUpdateOnServer;
    QTest::newRow("endless description") << Setup([](SignedUpdate&, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        s.set(kInf, UpdateServer::Route{200, {}, UpdateServer::Behaviour::Endless});
    }) << Result::NoUpdateOnServer;
    // The padding is one comment line behind a valid description, and the whole is properly
    // signed. Its MaxDescriptionSize filler bytes alone use up the limit, so size is the sole
    // reason for the refusal.
    QTest::newRow("huge description") << Setup([reserve](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        reserve(u, s, u.description() + ';' + QByteArray(MaxDescriptionSize, 'x') + '\n');
    }) << Result::NoUpdateOnServer;
    QTest::newRow("malformed description") << Setup([reserve](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        reserve(u, s, "this is no update\n[Update\nVersion=9.9.9.9\n");
    }) << Result::NoUpdateOnServer;
    QTest::newRow("version 1.0.0.0.0") << Setup([reserve](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        reserve(u, s, withLine(u.description(), "Version=2.0.0.0", "Version=1.0.0.0.0"));
    }) << Result::NoUpdateOnServer;
    QTest::newRow("version 999999999999.0.0.0") << Setup([reserve](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        reserve(u, s, withLine(u.description(), "Version=2.0.0.0", "Version=999999999999.0.0.0"));
    }) << Result::NoUpdateOnServer;
    QTest::newRow("missing signature") << Setup([](SignedUpdate&, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        s.remove(kSig);
    }) << Result::NoUpdateOnServer;
    // A fresh SignedUpdate signs with a key of its own. The text is exactly the one served, so
    // only the key differs.
    QTest::newRow("signature of another key") << Setup([](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        s.set(kSig, SignedUpdate().sign(u.description()));
    }) << Result::NoUpdateOnServer;
    QTest::newRow("signature of another text") << Setup([](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        s.set(kInf, withLine(u.description(), "Version=2.0.0.0", "Version=3.0.0.0"));
    }) << Result::NoUpdateOnServer;
    QTest::newRow("no key set") << Setup([](SignedUpdate&, UpdateServer&, UpdateServer&, TWebUpdate& wu) {
        wu.PublicKey.clear();
    }) << Result::NoUpdateOnServer;
    // bad data has 8 bytes, the same as new data, so a comparison of sizes would pass and the
    // digest has to find the difference.
    QTest::newRow("file hash differs") << Setup([serveFile](SignedUpdate&, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        serveFile(s, QStringLiteral("data.txt"), UpdateServer::Route{200, "bad data"});
    }) << Result::FailedDownload;
    QTest::newRow("file longer than listed") << Setup([serveFile](SignedUpdate&, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        serveFile(s, QStringLiteral("data.txt"), UpdateServer::Route{200, "new data and more"});
    }) << Result::FailedDownload;
    QTest::newRow("file missing on the server") << Setup([](SignedUpdate&, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        s.remove(QStringLiteral("/wuTovikSudoku/data.txt"));
    }) << Result::FailedDownload;
    QTest::newRow("download cut short") << Setup([serveFile](SignedUpdate&, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        serveFile(s, QStringLiteral("data.txt"), UpdateServer::Route{200, "new data", UpdateServer::Behaviour::CutShort});
    }) << Result::FailedDownload;
    // The file is really served at the address the name leads to, so the row cannot pass merely
    // because a download failed. The result is NoUpdateOnServer, not FailedDownload: the name is
    // refused while the description is read, before any file is fetched.
    QTest::newRow("file name with ../") << Setup([reserve](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        reserve(u, s, withLine(u.description(), "Name=data.txt", "Name=../evil.txt"));
        s.set(QStringLiteral("/evil.txt"), "new data");
    }) << Result::NoUpdateOnServer;
    QTest::newRow("absolute file name") << Setup([reserve](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate& wu) {
        // Points into the parent of the program folder, which is where badInput looks for evil.txt
        // afterwards.
        const QByteArray evil = QFile::encodeName(QFileInfo(wu.ProgramFolder).path()) + "/evil.txt";
        reserve(u, s, withLine(u.description(), "Name=data.txt", "Name=" + evil));
    }) << Result::NoUpdateOnServer;
    QTest::newRow("file named as the player's records") << Setup([reserve](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        reserve(u, s, withLine(u.description(), "Name=data.txt", "Name=Sets.dll"));
        s.set(QStringLiteral("/wuTovikSudoku/Sets.dll"), "new data");
    }) << Result::NoUpdateOnServer;
    QTest::newRow("zip with the settings file") << Setup([archive](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        archive(u, s, QStringLiteral("more.zip"), makeZip({{QStringLiteral("Tovik.ini"), "[General]"}}));
    }) << Result::FailedDownload;
    QTest::newRow("zip into the working folder") << Setup([archive](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        archive(u, s, QStringLiteral("more.zip"), makeZip({{QStringLiteral("@/AllSets.mdb"), "garbage"}}));
    }) << Result::FailedDownload;
    // The good entry comes first, so the cabinet looks fine until its second name is reached. The
    // whole update is still refused and good.txt does not remain in the program folder.
    QTest::newRow("cabinet with ../") << Setup([archive](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        archive(u, s, QStringLiteral("more.cab"),
                makeCab({{QStringLiteral("good.txt"), "good"}, {QStringLiteral("xx/evil.txt"), "evil"}},
                        {{"xx\\evil.txt", "..\\evil.txt"}}));
    }) << Result::FailedDownload;
    QTest::newRow("cabinet with an absolute path") << Setup([archive](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        archive(u, s, QStringLiteral("more.cab"), makeCab({{QStringLiteral("Aevil.txt"), "evil"}}, {{"Aevil.txt", "\\evil.txt"}}));
    }) << Result::FailedDownload;
    QTest::newRow("zip with ../") << Setup([archive](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        archive(u, s, QStringLiteral("more.zip"), makeZip({{QStringLiteral("good.txt"), "good"}, {QStringLiteral("../evil.txt"), "evil"}}));
    }) << Result::FailedDownload;
    QTest::newRow("zip with an absolute path") << Setup([archive](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate& wu) {
        archive(u, s, QStringLiteral("more.zip"), makeZip({{QFileInfo(wu.ProgramFolder).path() + QStringLiteral("/evil.txt"), "evil"}}));
    }) << Result::FailedDownload;
    // The archive's entry would land on the same path as the data.txt listed on its own. Two
    // sources for one file would make the outcome depend on their order.
    QTest::newRow("archive entry clashes with a file") << Setup([archive](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        archive(u, s, QStringLiteral("more.zip"), makeZip({{QStringLiteral("data.txt"), "other data"}}));
    }) << Result::FailedDownload;
    // The entry really holds 200000 bytes while its headers say 1000. The archive as a file is
    // intact and fits its signed digest.
    QTest::newRow("zip entry inflating past what it declares") << Setup([archive](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        archive(u, s, QStringLiteral("more.zip"), WithDeclaredSize(makeZip({{QStringLiteral("more.txt"), QByteArray(200000, 'a')}}), 1000));
    }) << Result::FailedDownload;
    QTest::newRow("damaged cabinet") << Setup([archive](SignedUpdate& u, UpdateServer& s, UpdateServer&, TWebUpdate&) {
        archive(u, s, QStringLiteral("more.cab"), "MSCF but nothing else");
    }) << Result::FailedDownload;
}

void TestUpdate::badInput()
{
    QFETCH(Setup, setup);
    QFETCH(Result, expected);
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    u.addFile(QStringLiteral("TovikSudoku"), kNewGame);
    // With the executable in the set, a successful run would ask the game to end. That gives the
    // later checks of terminated_ and RestartPending something to catch.
    u.info.ReplacesExecutable = true;
    prepare(u);
    UpdateServer other;
    setup(u, *server_, other, *wu_);
    // Taken after the setup has run, so what the row itself did is not counted as a change made by
    // the update.
    const auto before = snapshot(program_);

    QCOMPARE(runUpdate(), expected);
    QCOMPARE(snapshot(program_), before);
    QCOMPARE(terminated_, 0);
    QVERIFY(!wu_->RestartPending());
    QVERIFY(!QFile::exists(root_->filePath(QStringLiteral("evil.txt"))));
    QVERIFY(other.requests().isEmpty()); // a redirect is never followed elsewhere
    // An answer without end is cut off soon after the limit.
    QVERIFY2(server_->bytesSent() < 4 * MaxDescriptionSize, qPrintable(QString::number(server_->bytesSent())));
}

void TestUpdate::lyingZipEntry_data()
{
    QTest::addColumn<int>("declared"); // what the headers say the entry unpacks to
    QTest::addColumn<QString>("named"); // in the reason
    // The entry used by both rows inflates to 200000 bytes: 1000 is below that and 400000 above,
    // so each row reaches a different message.
    QTest::newRow("inflates past what it declares") << 1000 << QStringLiteral("unpacks to more than the 1000 bytes it declares");
    QTest::newRow("inflates to less") << 400000 << QStringLiteral("is shorter than the 400000 bytes it declares");
}

// An update archive's entry is cut at the size it declares and refused, not
// written out in full.
void TestUpdate::lyingZipEntry()
{
    QFETCH(int, declared);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("more.zip"));
    WriteAll(zip, WithDeclaredSize(makeZip({{QStringLiteral("more.txt"), QByteArray(200000, 'a')}}), quint32(declared)));
    const QString folder = dir.filePath(QStringLiteral("unpacked"));
    QString why;
    QVERIFY(!ExtractUpdateArchive(zip, folder, &why));
    QVERIFY2(why.contains(named), qPrintable(why));
    const QFileInfo written(folder + QStringLiteral("/more.txt"));
    // A partial file may stay behind, as the caller gets a failure for the whole archive. In the
    // first row it may hold at most 1000 of the 200000 bytes. In the second the bound of 400000
    // cannot be exceeded by the real data anyway.
    QVERIFY(!written.exists() || written.size() <= declared);
}

void TestUpdate::installsInPlace()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    // An archive unpacks into the folder it is listed in, so a.txt ends up as levels/a.txt and
    // b/c.txt as levels/b/c.txt. The zip below sits at the top and brings its own docs folder,
    // given as an empty entry ending in a slash that has to be accepted.
    u.addFile(QStringLiteral("levels/more.cab"),
              makeCab({{QStringLiteral("a.txt"), "cab a"}, {QStringLiteral("b/c.txt"), "cab c"}}));
    u.addFile(QStringLiteral("docs.zip"), makeZip({{QStringLiteral("docs/"), {}}, {QStringLiteral("docs/help.txt"), "zip help"}}));
    prepare(u);
    QSignalSpy total(wu_.get(), &TWebUpdate::TotalProgress);
    QSignalSpy file(wu_.get(), &TWebUpdate::FileProgress);

    QCOMPARE(runUpdate(), Result::Ok);
    QCOMPARE(programFile("data.txt"), QByteArray("new data"));
    QCOMPARE(programFile("levels/a.txt"), QByteArray("cab a"));
    QCOMPARE(programFile("levels/b/c.txt"), QByteArray("cab c"));
    QCOMPARE(programFile("docs/help.txt"), QByteArray("zip help"));
    QVERIFY(!QFile::exists(program_ + QStringLiteral("/levels/more.cab"))); // its entries, not the archive
    QCOMPARE(programFile("TovikSudoku"), kOldGame);
    QCOMPARE(snapshot(program_).filter(QStringLiteral(".tovik-")), QStringList());
    QCOMPARE(terminated_, 0); // the executable stays: no restart
    QVERIFY(!total.isEmpty());
    // Progress is measured in the sizes listed in the description, so an archive counts with its
    // packed size and not with what it unpacks to. The last report must have reached the total.
    qint64 size = 0;
    for (const TUpdateFile& f : u.info.Files)
        size += f.Size;
    QCOMPARE(total.last().at(0).toLongLong(), size);
    QCOMPARE(total.last().at(1).toLongLong(), size);
    QCOMPARE(file.last().at(0).toString(), QStringLiteral("docs.zip"));
    QCOMPARE(QDir::currentPath(), QFileInfo(program_).canonicalFilePath());
}

void TestUpdate::installerKeepsTheSetOnFailure()
{
    QString why;
    auto staging = TStagingFolder::Create(program_, &why);
    QVERIFY2(staging, qPrintable(why));
    // The entry that cannot be installed stands last. A file cannot be renamed over a folder that
    // is not empty, so zz stops the set after a replaced file and a newly added one have come
    // before it.
    const auto set = stage(*staging, {{QStringLiteral("data.txt"), "new data"}, {QStringLiteral("sub/new.txt"), "new file"},
                                      {QStringLiteral("zz"), "cannot replace a folder"}});
    QDir(program_).mkpath(QStringLiteral("zz/inside"));
    const auto before = outsideStaging(snapshot(program_));

    QVERIFY(!InstallStagedSet(*staging, set, program_, &why));
    QVERIFY(!why.isEmpty());
    auto after = outsideStaging(snapshot(program_));
    after.removeAll(QStringLiteral("sub")); // an empty folder may stay
    QCOMPARE(after, before);

    // Without the obstacle the whole set goes in.
    QFile::remove(staging->filePath(QStringLiteral("install/zz")));
    // The same staging folder is used a second time. This works only if the failed attempt left
    // the staged files in place, so a failure must not use them up.
    QVERIFY2(InstallStagedSet(*staging, set.mid(0, 2), program_, &why), qPrintable(why));
    QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("new data"));
    QCOMPARE(ReadAll(program_ + QStringLiteral("/sub/new.txt")), QByteArray("new file"));
    QCOMPARE(outsideStaging(snapshot(program_)).filter(QStringLiteral(".tovik-")), QStringList());

    // A staged file that is not what was checked stops the whole set.
    const auto again = stage(*staging, {{QStringLiteral("data.txt"), "newer data"}, {QStringLiteral("other.txt"), "other"}});
    // Written after the digest was taken and with the same length as other, so only the digest
    // reveals it. data.txt stands before it in the set and is itself in order, yet it must not be
    // replaced either.
    put(staging->filePath(QStringLiteral("install/other.txt")), "OTHER");
    QVERIFY(!InstallStagedSet(*staging, again, program_, &why));
    QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("new data"));
    QVERIFY(!QFile::exists(program_ + QStringLiteral("/other.txt")));
}

void TestUpdate::reservedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("the data-folder lock") << QString::fromLatin1(DataFolderLock::FileName()) << false;
    QTest::newRow("the lock in other case") << ".tovikSUDOKU.LOCK" << false;
    QTest::newRow("the settings") << "Tovik.ini" << false;
    QTest::newRow("the records in upper case") << "SETS.DLL" << false;
    QTest::newRow("the settings' temporary file") << "Tovik.ini.tmp" << false;
    QTest::newRow("the records' temporary file in other case") << "sets.dll.TMP" << false;
    QTest::newRow("the lock's temporary file") << ".TovikSudoku.lock.tmp" << false;
    QTest::newRow("the install journal") << ".tovik-journal" << false;
    QTest::newRow("the journal in other case") << ".TOVIK-Journal" << false;
    QTest::newRow("a staging folder below") << "docs/.Tovik-update-x/a" << false;
    QTest::newRow("the working folder") << "@" << false;
    QTest::newRow("inside the working folder") << "@/AllSets.mdb" << false;
    QTest::newRow("the executable") << "TovikSudoku" << true;
    QTest::newRow("a level archive") << "easy.dll" << true;
    QTest::newRow("a name like the records, below") << "docs/Sets.dll" << true;
    QTest::newRow("a temporary file of its own") << "notes.tmp" << true;
}

// Refused in the description and inside an archive alike.
void TestUpdate::reservedNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(IsSafeRelativePath(name), safe);
    if (safe)
        return;
    // The same name is tried by both ways into the program folder. Listed directly, it makes the
    // description invalid. As an entry of a harmless more.zip it is seen only after the download,
    // so there the result is FailedDownload.
    SignedUpdate listed;
    listed.addFile(name, "planted");
    QVERIFY(!ParseUpdateInfo(listed.description()));

    SignedUpdate u;
    u.addFile(QStringLiteral("more.zip"), makeZip({{name, "planted"}}));
    prepare(u);
    const auto before = snapshot(program_);
    QCOMPARE(runUpdate(), Result::FailedDownload);
    QCOMPARE(snapshot(program_), before);
}

void TestUpdate::unsafeProgramFolder_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("owned by another user") << "owner";
    QTest::newRow("group may write") << "g+w";
    QTest::newRow("others may write") << "o+w";
}

// Nothing is downloaded into it or installed: the wizard's failure.
void TestUpdate::unsafeProgramFolder()
{
    QFETCH(QString, change);
    SignedUpdate u;
    u.addFile(QStringLiteral("data.txt"), "new data");
    prepare(u);
    const QByteArray folder = QFile::encodeName(program_);
    // Giving a folder to another user takes root's rights on Linux, so this row needs them. The
    // other rows add one write bit to 0755: 0775 for the group and 0757 for others.
    if (change == QLatin1String("owner"))
        QCOMPARE(::chown(folder.constData(), 12345, 12345), 0);
    else
        QCOMPARE(::chmod(folder.constData(), change == QLatin1String("g+w") ? 0775 : 0757), 0);
    const auto before = snapshot(program_);
    QCOMPARE(runUpdate(), Result::InstallFailed);
    QCOMPARE(snapshot(program_), before);
    // The description and signature are still fetched, but the folder is judged before the first
    // listed file is asked for.
    QCOMPARE(server_->requests(), QStringList({kInf, kSig})); // nothing fetched for it
    QString why;
    QVERIFY(!IsPrivateFolder(program_, &why));
    QVERIFY(!why.isEmpty());
    ::chown(folder.constData(), ::geteuid(), ::getegid());
    ::chmod(folder.constData(), 0755);
    // With the owner and mode put back the folder is accepted, so the change was the sole reason
    // for the refusal. It also shows that the reason pointer may be null.
    QVERIFY(IsPrivateFolder(program_, nullptr));
}

void TestUpdate::interruptedInstall_data()
{
    QTest::addColumn<int>("killedAfter");    // files renamed into place when the install dies
    QTest::addColumn<bool>("damaged");       // a staged file not yet in place is damaged then
    QTest::addColumn<int>("recoveryKilled"); // files the first recovery puts back before it dies; 0: none
    QTest::addColumn<bool>("expectNew");
    // The set has 21 files, 20 replaced and one new, so 21 means the install died after its last
    // rename. The outcome turns on the staged files: if those not yet in place are intact,
    // recovery goes forward to the new set, otherwise back to the old one.
    QTest::newRow("after the first file") << 1 << false << 0 << true;
    QTest::newRow("half way") << 10 << false << 0 << true;
    QTest::newRow("all in place, journal left") << 21 << false << 0 << true;
    QTest::newRow("half way, a staged file damaged") << 10 << true << 0 << false;
    QTest::newRow("half way, recovery killed") << 10 << false << 5 << true;
    QTest::newRow("damaged, recovery killed") << 10 << true << 5 << false;
    QTest::newRow("damaged, recovery killed at its end") << 1 << true << 21 << false;
}

// An install killed at a chosen moment, then the next start: the set is
// whole (all old or all new), and nothing of the installer is left.
void TestUpdate::interruptedInstall()
{
    QFETCH(int, killedAfter);
    QFETCH(bool, damaged);
    QFETCH(int, recoveryKilled);
    QFETCH(bool, expectNew);
    QList<QPair<QString, QByteArray>> files;
    for (int i = 0; i < 20; ++i) {
        const QString name = QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
        WriteAll(program_ + QLatin1Char('/') + name, "old " + name.toLatin1());
        files.append({name, "new " + name.toLatin1()});
    }
    // Has no old version, so going back means removing it. The other 20 are put back from their
    // backups.
    files.append({QStringLiteral("new/n.txt"), "a new file"});
    QString why;
    auto staging = TStagingFolder::Create(program_, &why);
    QVERIFY2(staging, qPrintable(why));
    const auto set = stage(*staging, files);
    const QString name = staging->name();
    // Without keep() the staging folder would be removed by its destructor. Resetting the pointer
    // then gives up the hold on it, so that the child can adopt it by name.
    staging->keep();
    staging.reset(); // the child adopts it, as the updater does

    // The callback gets the number of files in place so far, and the kill comes exactly at the
    // chosen one. SIGKILL cannot be caught and runs no destructors, so nothing is tidied up on the
    // way out.
    QCOMPARE(inChild([&] {
        auto adopted = TStagingFolder::Adopt(program_, name, nullptr);
        InstallStagedSet(*adopted, set, program_, nullptr, [&](int replaced) {
            if (replaced == killedAfter)
                ::raise(SIGKILL);
        });
    }), SIGKILL);
    // The journal is what tells the next start that an install was under way. It must still be
    // there even after the last file has been renamed.
    QVERIFY(QFile::exists(program_ + QStringLiteral("/.tovik-journal")));
    // The damaged rows kill the install after 10 files or after 1, so f15, the sixteenth, is still
    // waiting in the staging folder. new f1X has the same length as new f15 and differs only in
    // its digest.
    if (damaged)
        WriteAll(program_ + QLatin1Char('/') + name + QStringLiteral("/install/f15"), "new f1X");
    // Recovery may be cut off as well. The call after this block then starts from a half-recovered
    // folder and has to reach the same result, so each of its steps must bear being repeated.
    if (recoveryKilled > 0) {
        QCOMPARE(inChild([&] {
            int steps = 0;
            FinishInterruptedInstall(program_, nullptr, [&] {
                if (++steps == recoveryKilled)
                    ::raise(SIGKILL);
            });
        }), SIGKILL);
    }

    QVERIFY2(FinishInterruptedInstall(program_, &why), qPrintable(why));
    for (const auto& [file, bytes] : files) {
        // This file has no old contents to compare with, so its presence tells the two outcomes
        // apart.
        if (file == QLatin1String("new/n.txt"))
            QCOMPARE(QFile::exists(program_ + QStringLiteral("/new/n.txt")), expectNew);
        else
            QCOMPARE(ReadAll(program_ + QLatin1Char('/') + file), (expectNew ? "new " : "old ") + file.toLatin1());
    }
    QCOMPARE(snapshot(program_).filter(QStringLiteral(".tovik-")), QStringList());
}

void TestUpdate::leftoversOfAnInstall()
{
    // Killed before the journal: staging, backups, a torn journal, and a
    // file of an older installer; one staging folder still held.
    put(program_ + QStringLiteral("/.tovik-update-stale/download/data.txt"), "new data");
    put(program_ + QStringLiteral("/.tovik-backup/0"), "old data");
    // The journal counts only under its final name. A torn one under the temporary name means the
    // install had not begun, so it is cleared and no staged file is put in place.
    put(program_ + QStringLiteral("/.tovik-journal.tmp"), "tovik-install-jour");
    put(program_ + QStringLiteral("/.tovik-new.data.txt"), "new data");
    auto held = TStagingFolder::Create(program_, nullptr);
    QVERIFY(held);
    QVERIFY(FinishInterruptedInstall(program_));
    // Everything stale is gone, while the folder with a live holder stays. Clearing that one too
    // would pull the files away from an update still in progress.
    QCOMPARE(fileNames(program_).filter(QStringLiteral(".tovik-")), QStringList({held->name()}));
    // keep() stops the destructor from deleting the folder, so it is the following recovery, and
    // not the holder, that removes it.
    held->keep();
    held.reset(); // its holder is gone: the next start clears it
    QVERIFY(FinishInterruptedInstall(program_));
    QCOMPARE(fileNames(program_).filter(QStringLiteral(".tovik-")), QStringList());
    QCOMPARE(programFile("data.txt"), QByteArray("old data"));

    // A journal that cannot be read is never acted on: the backups stay.
    put(program_ + QStringLiteral("/.tovik-backup/0"), "old data");
    // The journal has its first lines and then breaks off. Recovery reports failure with a reason
    // and leaves both journal and backups, since the backups may be the last copy of the old
    // files.
    put(program_ + QStringLiteral("/.tovik-journal"), "tovik-install-journal 1\nstaging\t.tovik-update-x\n");
    QString why;
    QVERIFY(!FinishInterruptedInstall(program_, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(fileNames(program_).filter(QStringLiteral(".tovik-")),
             QStringList({QStringLiteral(".tovik-backup"), QStringLiteral(".tovik-journal")}));
}

void TestUpdate::restartDeclinedInstallsNothing()
{
    SignedUpdate u;
    u.addFile(QStringLiteral("TovikSudoku"), kNewGame);
    u.info.ReplacesExecutable = true;
    prepare(u);
    int asked = 0;
    // The question is put once, because the update replaces the executable. A no ends in
    // Cancelled, with the program folder as it was before and the game not asked to end.
    wu_->ConfirmRestart = [&] { ++asked; return false; };
    const auto before = snapshot(program_);
    QCOMPARE(runUpdate(), Result::Cancelled);
    QCOMPARE(asked, 1);
    QCOMPARE(snapshot(program_), before);
    QCOMPARE(terminated_, 0);
}

void TestUpdate::signedUpdateReplacesTheExecutable()
{
    // The maker's side: a folder of files signed by tovik-mkupdate with the
    // build's test key.
    QTemporaryDir maker;
    const QString in = maker.filePath(QStringLiteral("in"));
    put(in + QStringLiteral("/TovikSudoku"), kNewGame);
    put(in + QStringLiteral("/data.txt"), "new data");
    put(in + QStringLiteral("/translations/extra.txt"), "new file");
    // The option names whatsnew.txt and the file carries EN before its extension. That makes it
    // the English text of the update, found below through LanguageID, and keeps it out of the
    // files to install.
    put(in + QStringLiteral("/whatsnewEN.txt"), "Better puzzles.");
    const QString failed = SignWithTestKey(in, maker.filePath(QStringLiteral("serve")), QStringLiteral("2.0.0.0"),
                                           {QStringLiteral("--replaces-executable"), QStringLiteral("--whatsnew"),
                                            QStringLiteral("whatsnew.txt")});
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    // Used only to have prepare() set up the component. Its own description and signature are
    // removed from the server again so that the folder's are served, and its key is replaced by
    // the one the maker's tool signed with.
    SignedUpdate none; // publishes nothing: the folder is served instead
    none.info.Files.clear();
    prepare(none);
    server_->remove(kInf);
    server_->remove(kSig);
    server_->serveFolder(maker.filePath(QStringLiteral("serve")));
    wu_->PublicKey = TestPublicKey();
    wu_->LanguageID = QStringLiteral("EN");

    // The running game: the old stand-in, which ends when told to.
    QProcess game;
    game.setWorkingDirectory(program_);
    game.start(program_ + QStringLiteral("/TovikSudoku"), {});
    QVERIFY(game.waitForStarted(5000));
    // The updater has to wait for this process, not for the test itself. The script blocks reading
    // its input until the delayed quit line arrives, and the timer that writes it needs the event
    // loop, which runs inside the waiting checks below.
    wu_->GamePid = game.processId();
    // Its shut-down takes a while; the updater waits for it.
    wu_->Terminate = [&] { ++terminated_; QTimer::singleShot(700, &game, [&] { game.write("quit\n"); }); };
    int asked = 0;
    wu_->ConfirmRestart = [&] { ++asked; return true; };

    QVERIFY(wu_->NewVersionAvailable(false));
    QCOMPARE(wu_->WhatsNewText(), QStringLiteral("Better puzzles."));
    QCOMPARE(wu_->Update()->Files.size(), 3); // the text is offered, not installed
    // Ok comes back before the executable is replaced: the set is handed to the updater,
    // RestartPending is set, and the files change only after the game has ended.
    QCOMPARE(runUpdate(), Result::Ok);
    QCOMPARE(asked, 1);
    QCOMPARE(terminated_, 1);
    QVERIFY(wu_->RestartPending());

    const QString log = program_ + QStringLiteral("/starts.log");
    QTRY_VERIFY_WITH_TIMEOUT(ReadAll(log).contains("new"), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(game.state(), QProcess::NotRunning, 5000);
    // Leaves time for a second start of the new version to reach the log. Without the pause a
    // doubled start could slip past the comparison.
    QTest::qWait(500);
    // The old game ended on its own files; then the new version started, once.
    QCOMPARE(ReadAll(log), QByteArray("old\nold data\nnew\n"));
    QCOMPARE(programFile("TovikSudoku"), kNewGame);
    QCOMPARE(programFile("data.txt"), QByteArray("new data"));
    QCOMPARE(programFile("translations/extra.txt"), QByteArray("new file"));
    QVERIFY(!QFile::exists(program_ + QStringLiteral("/whatsnewEN.txt")));
    QVERIFY(QFileInfo(program_ + QStringLiteral("/TovikSudoku")).isExecutable());
    QCOMPARE(snapshot(program_).filter(QStringLiteral(".tovik-")), QStringList());
}

// Lays out what the game leaves behind: each file under download/ and the description beside it.
// The updater gets the description's digest separately, in hex on its command line, so it can tell
// if the staged copy was changed. keep() lets the folder outlive the local object, whose hold ends
// on return.
QString TestUpdate::stageForUpdater(const SignedUpdate& u, QByteArray* sha)
{
    auto staging = TStagingFolder::Create(program_, nullptr);
    Q_ASSERT(staging);
    for (auto it = u.contents.begin(); it != u.contents.end(); ++it)
        put(staging->filePath(QStringLiteral("download/") + it.key()), it.value());
    put(staging->filePath(QLatin1String(kStagedDescription)), u.description());
    *sha = sha256(u.description()).toHex();
    staging->keep();
    return staging->path();
}

// Linux process ids stay below 4194304, so the one passed here belongs to no process and there is
// no game to wait for. The result is the updater's exit code, or -1 if it did not start or finish
// in time. The game it starts may still be running then, so callers poll starts.log.
int TestUpdate::runUpdater(const QString& staging, const QByteArray& sha)
{
    QProcess updater;
    updater.start(BinDir() + QStringLiteral("/tovik-updater"),
                  {QStringLiteral("--pid"), QStringLiteral("999999999"), QStringLiteral("--folder"), program_,
                   QStringLiteral("--staging"), staging, QStringLiteral("--start"), QStringLiteral("TovikSudoku"),
                   QStringLiteral("--description-sha256"), QString::fromLatin1(sha)});
    return updater.waitForFinished(15000) ? updater.exitCode() : -1;
}

void TestUpdate::updaterRefusesAStrayStagedEntry()
{
    // A staged tree with a link in it: nothing is installed, the old game
    // comes back once, the staging folder is gone.
    SignedUpdate u;
    u.addFile(QStringLiteral("TovikSudoku"), kNewGame);
    u.addFile(QStringLiteral("data.txt"), "new data");
    QByteArray sha;
    const QString staging = stageForUpdater(u, &sha);
    // QFile::link does not replace an existing file, so the downloaded one has to go first.
    QFile::remove(staging + QStringLiteral("/download/data.txt"));
    QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), staging + QStringLiteral("/download/data.txt")));
    const auto before = snapshot(program_);
    // Only a staging folder of the game's own, inside the program folder.
    QCOMPARE(runUpdater(root_->path(), sha), 1);
    QCOMPARE(snapshot(program_), before);

    QCOMPARE(runUpdater(staging, sha), 1);
    // The log holds a single start of the old game, so the refused call before this one started
    // nothing. The script gets past its read without a quit line when its input is at its end, and
    // then notes the untouched data.
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(program_ + QStringLiteral("/starts.log")), QByteArray("old\nold data\n"), 10000);
    QCOMPARE(ReadAll(program_ + QStringLiteral("/TovikSudoku")), kOldGame);
    QCOMPARE(ReadAll(program_ + QStringLiteral("/data.txt")), QByteArray("old data"));
    QVERIFY(!QFileInfo::exists(staging));
}

using Plant = std::function<void(const QString& staging, const QString& program, const QString& outside)>;
// Needed for the same reason as for Setup. The function type has other parameters, so it is a type
// of its own.
Q_DECLARE_METATYPE(Plant)

void TestUpdate::updaterChecksWhatItInstalls_data()
{
    QTest::addColumn<Plant>("plant");
    QTest::addColumn<bool>("installed");
    const auto mode = [](const QString& path, mode_t m) { QCOMPARE(::chmod(QFile::encodeName(path).constData(), m), 0); };
    // The place has to be free before a link can be made. rmdir clears an empty folder and remove
    // a file, and whichever does not apply fails quietly. A folder with contents has to be emptied
    // by the row first, as the one swapping download/sub does.
    const auto link = [](const QString& target, const QString& at) {
        QDir().rmdir(at);
        QFile::remove(at);
        QVERIFY(QFile::link(target, at));
    };
    // The row without a change shows that the staged update installs as it is, so a refusal in
    // another row comes from what that row planted.
    QTest::newRow("as staged") << Plant([](const QString&, const QString&, const QString&) {}) << true;
    QTest::newRow("staging folder group-writable") << Plant([mode](const QString& s, const QString&, const QString&) {
        mode(s, 0770);
    }) << false;
    QTest::newRow("staging folder of another user") << Plant([](const QString& s, const QString&, const QString&) {
        QCOMPARE(::chown(QFile::encodeName(s).constData(), 12345, 12345), 0);
    }) << false;
    QTest::newRow("program folder others may write") << Plant([mode](const QString&, const QString& p, const QString&) {
        mode(p, 0757);
    }) << false;
    QTest::newRow("downloaded file swapped for a link") << Plant([link](const QString& s, const QString&, const QString& o) {
        put(o + QStringLiteral("/data.txt"), "new data"); // even with the right bytes behind it
        link(o + QStringLiteral("/data.txt"), s + QStringLiteral("/download/data.txt"));
    }) << false;
    QTest::newRow("downloaded folder swapped for a link") << Plant([link](const QString& s, const QString&, const QString& o) {
        put(o + QStringLiteral("/extra.txt"), "new file");
        QFile::remove(s + QStringLiteral("/download/sub/extra.txt"));
        link(o, s + QStringLiteral("/download/sub"));
    }) << false;
    QTest::newRow("downloaded file changed") << Plant([](const QString& s, const QString&, const QString&) {
        WriteAll(s + QStringLiteral("/download/data.txt"), "bad data");
    }) << false;
    // The added comment line changes nothing the description says, but the digest given on the
    // command line no longer fits.
    QTest::newRow("description not the one handed over") << Plant([](const QString& s, const QString&, const QString&) {
        const QString d = s + QLatin1Char('/') + QLatin1String(kStagedDescription);
        WriteAll(d, ReadAll(d) + "; another\n");
    }) << false;
    // The update contains sub/extra.txt, which would be written through this link into the folder
    // outside.
    QTest::newRow("program sub-folder is a link") << Plant([link](const QString&, const QString& p, const QString& o) {
        link(o, p + QStringLiteral("/sub"));
    }) << false;
    // The install tree is the updater's own: it is made again from the checked downloads.
    QTest::newRow("link planted in the install tree") << Plant([](const QString& s, const QString&, const QString&) {
        QDir().mkpath(s + QStringLiteral("/install"));
        QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), s + QStringLiteral("/install/data.txt")));
    }) << true;
}

void TestUpdate::updaterChecksWhatItInstalls()
{
    QFETCH(Plant, plant);
    QFETCH(bool, installed);
    SignedUpdate u;
    u.addFile(QStringLiteral("TovikSudoku"), kNewGame);
    u.addFile(QStringLiteral("data.txt"), "new data");
    u.addFile(QStringLiteral("sub/extra.txt"), "new file");
    QByteArray sha;
    const QString staging = stageForUpdater(u, &sha);
    const QString outside = root_->filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    plant(staging, program_, outside);
    // Taken after planting, since some rows put files there themselves. The comparison at the end
    // shows that nothing was written or removed through a link.
    const auto outsideBefore = snapshot(outside);

    QCOMPARE(runUpdater(staging, sha), installed ? 0 : 1);
    // After an install the new version starts, and after a refusal the old one comes back. In the
    // second case the line old data comes from data.txt as the old game read it.
    const QByteArray started = installed ? "new\n" : "old\nold data\n";
    QTRY_COMPARE_WITH_TIMEOUT(ReadAll(program_ + QStringLiteral("/starts.log")), started, 10000);
    QCOMPARE(programFile("TovikSudoku"), installed ? kNewGame : kOldGame);
    QCOMPARE(programFile("data.txt"), QByteArray(installed ? "new data" : "old data"));
    if (installed)
        QCOMPARE(programFile("sub/extra.txt"), QByteArray("new file"));
    QCOMPARE(snapshot(outside), outsideBefore);
    QVERIFY(!QFileInfo::exists(staging) || !installed); // a foreign staging folder is not the updater's to remove
    ::chmod(QFile::encodeName(program_).constData(), 0755);
    // Only the journal is looked for, because a refused staging folder may stay. A journal left
    // here would make the next start try to finish an install that was turned down.
    QCOMPARE(snapshot(program_).filter(QStringLiteral(".tovik-journal")), QStringList());
}

// tovik-mkupdate: a relative --in folder, an existing key, names the game
// would read back otherwise.
void TestUpdate::makersTool()
{
    QTemporaryDir maker;
    // Works in the maker's folder, so the relative paths given to the tool are resolved there. A
    // crash or a time-out gives -1, which none of the expected codes 0 and 1 can match.
    const auto run = [&](const QStringList& args) {
        QProcess mk;
        mk.setWorkingDirectory(maker.path());
        mk.start(BinDir() + QStringLiteral("/tovik-mkupdate"), args);
        return mk.waitForFinished(30000) && mk.exitStatus() == QProcess::NormalExit ? mk.exitCode() : -1;
    };
    QCOMPARE(run({QStringLiteral("keygen"), QStringLiteral("--out"), QStringLiteral("keys")}), 0);
    const QString key = maker.filePath(QStringLiteral("keys/update-private.pem"));
    const QByteArray first = ReadAll(key);
    // A second keygen must not overwrite the private key: a game built with the old public key
    // would refuse updates signed with a new one. Replacing it takes an explicit --force, after
    // which the key really differs.
    QCOMPARE(run({QStringLiteral("keygen"), QStringLiteral("--out"), QStringLiteral("keys")}), 1);
    QCOMPARE(ReadAll(key), first);
    QCOMPARE(run({QStringLiteral("keygen"), QStringLiteral("--out"), QStringLiteral("keys"), QStringLiteral("--force")}), 0);
    QVERIFY(ReadAll(key) != first);

    // A folder named like the one inside it: each file under its own name.
    put(maker.filePath(QStringLiteral("in/f.txt")), "outer");
    // The inner folder has the same name as the one given with --in. If names were cut at the
    // wrong in/, both files would be listed as f.txt. The different contents show by their digests
    // that each name goes with its own file.
    put(maker.filePath(QStringLiteral("in/in/f.txt")), "inner");
    const QStringList sign{QStringLiteral("sign"), QStringLiteral("--key"), QStringLiteral("keys/update-private.pem"),
                           QStringLiteral("--version"), QStringLiteral("2.0.0.0"), QStringLiteral("--in"),
                           QStringLiteral("in"), QStringLiteral("--out"), QStringLiteral("serve")};
    QCOMPARE(run(sign), 0);
    const auto info = ParseUpdateInfo(ReadAll(maker.filePath(QStringLiteral("serve/wuTovikSudoku/TovikSudoku.INF"))));
    QVERIFY(info);
    QCOMPARE(info->Files.size(), 2);
    QCOMPARE(info->Files[0].Name, QStringLiteral("f.txt"));
    QCOMPARE(info->Files[0].Sha256, sha256("outer"));
    QCOMPARE(info->Files[1].Name, QStringLiteral("in/f.txt"));
    QCOMPARE(info->Files[1].Sha256, sha256("inner"));

    // Blanks at the ends of a value are lost when the description is read, and the no-break space
    // counts as a blank for Qt too. Such a file would be listed under a name that comes back
    // changed, so the tool refuses to sign it.
    for (const QString& name : {QStringLiteral(" lead.txt"), QStringLiteral("trail.txt "), QStringLiteral("sub/x.txt\u00a0")}) {
        QTemporaryDir out;
        put(maker.filePath(QStringLiteral("in/")) + name, "blank");
        QStringList args = sign;
        // The last argument is the value of --out. A fresh folder for each name makes sure that a
        // description found there could only come from this run.
        args.last() = out.path();
        QCOMPARE(run(args), 1);
        QVERIFY(!QFile::exists(out.filePath(QStringLiteral("wuTovikSudoku/TovikSudoku.INF"))));
        // The bad name is removed again so that the next round is refused for its own file.
        QFile::remove(maker.filePath(QStringLiteral("in/")) + name);
    }
}

// Runs the tests with a QCoreApplication, which gives processes, timers and sockets their event
// loop without needing a display. The moc file is included below because the Q_OBJECT class is
// declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestUpdate)
#include "test_update.moc"
