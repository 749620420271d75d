// tovik-mkupdate: the maker's side of the update check.
//
//   tovik-mkupdate keygen --out DIR [--force]
//       Makes an Ed25519 key pair: DIR/update-private.pem (readable by its
//       owner only; keep it out of every repository) and
//       DIR/update-public.txt, the base64 text for TOVIK_UPDATE_PUBLIC_KEY.
//       An existing private key is never replaced without --force: with it
//       lost, no installed game accepts another update.
//
//   tovik-mkupdate sign --key PRIVATE.pem --version A.B.C.D --in FOLDER --out ROOT
//                       [--date dd/mm/yyyy] [--time hh:nn]
//                       [--replaces-executable] [--silent-restart]
//                       [--whatsnew NAME] [--license NAME]
//                       [--describe FILE=TEXT]...
//       Makes a ready-to-serve update of every file under FOLDER: ROOT gets
//       wuTovikSudoku/TovikSudoku.INF, its signature TovikSudoku.INF.sig and
//       the files beside them. NAME is the base name of a text in FOLDER
//       (whatsnew.txt); it and its language versions (whatsnewEN.txt ...) are
//       offered as texts, not installed.
#include "update/Signature.h"
#include "update/UpdateInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

using namespace tovik;

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "tovik-mkupdate: %s\n", qPrintable(why));
    return 1;
}

// The permissions are set while the file is still empty, so the private key is not written before
// the file is closed to others. Without permissions given, the system's default stays. A short
// write or a failed flush returns false.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (permissions && !f.setPermissions(permissions))
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

std::optional<QByteArray> hashOf(const QString& path)
{
    QFile f(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        return std::nullopt;
    return hash.result();
}

int keygen(const QCommandLineParser& p)
{
    const QString out = p.value(QStringLiteral("out"));
    if (out.isEmpty() || !QDir().mkpath(out))
        return fail(QStringLiteral("--out DIR is needed"));
    const auto pair = signature::GenerateKeyPair();
    if (!pair)
        return fail(QStringLiteral("cannot make a key pair"));
    const QString privatePath = QDir(out).filePath(QStringLiteral("update-private.pem"));
    // exists() follows a link and is false when its target is gone. isSymLink catches that case,
    // which would otherwise let the key be written to wherever the link points.
    if (QFileInfo(privatePath).exists() || QFileInfo(privatePath).isSymLink()) {
        if (!p.isSet(QStringLiteral("force")))
            return fail(QStringLiteral("%1 exists; --force replaces it (every game that trusts it then refuses the "
                                       "updates of the new key)").arg(privatePath));
        // Removed rather than truncated, so that the new key gets a file of its own and does not
        // go through a link into another.
        QFile::remove(privatePath);
    }
    const QByteArray publicText = pair->publicKey.toBase64();
    // The private key goes first: if it cannot be written, update-public.txt is not touched and
    // does not name a key that was never saved.
    if (!writeFile(privatePath, pair->privatePem, QFile::ReadOwner | QFile::WriteOwner)
        || !writeFile(QDir(out).filePath(QStringLiteral("update-public.txt")), publicText + '\n'))
        return fail(QStringLiteral("cannot write the keys into %1").arg(out));
    std::printf("%s\n", publicText.constData());
    return 0;
}

// The language versions of a text: base name with a code before the extension.
std::optional<TUpdateTexts> collectTexts(const QString& folder, const QString& base, QStringList& taken)
{
    // An empty base name means that the option was not given and is no error: empty texts come
    // back. nullopt is kept for a name that cannot be used, matches no file, or leads to a text
    // that cannot be read or is too large.
    TUpdateTexts texts;
    if (base.isEmpty())
        return texts;
    if (!IsSafeRelativePath(base) || base.contains(QLatin1Char('/')))
        return std::nullopt;
    texts.Name = base;
    // For whatsnew.txt the pattern becomes whatsnew([A-Z]{2,3})?\.txt. So whatsnewEN.txt matches
    // with the code EN, whatsnew.txt with an empty code, which is the Default entry, and
    // whatsnewen.txt not at all. The marker LANGCODE is plain letters and passes the escaping
    // unchanged; the group replaces it only afterwards, or its brackets would be escaped too.
    const QString pattern = QRegularExpression::escape(LanguageFileName(base, QStringLiteral("LANGCODE")))
                                .replace(QStringLiteral("LANGCODE"), QStringLiteral("([A-Z]{2,3})?"));
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const auto m = re.match(name);
        if (!m.hasMatch())
            continue;
        const QString path = QDir(folder).filePath(name);
        const auto hash = hashOf(path);
        const qint64 size = QFileInfo(path).size();
        // The limit the game itself sets: a text of exactly 1 MiB passes, and one byte more stops
        // the run.
        if (!hash || size > MaxTextSize)
            return std::nullopt;
        texts.ByCode.insert(m.captured(1), TUpdateText{name, size, *hash});
        // The list is shared by both calls in sign, which then leaves these names out of the files
        // to install.
        taken.append(name);
    }
    if (texts.ByCode.isEmpty())
        return std::nullopt;
    return texts;
}

// Everything is gathered, checked and signed before the first write below ROOT, so a bad option or
// file name leaves what is there untouched.
int sign(const QCommandLineParser& p)
{
    QFile keyFile(p.value(QStringLiteral("key")));
    if (!keyFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("--key PRIVATE.pem cannot be read"));
    const QByteArray privatePem = keyFile.readAll();
    // Absolute, so that the names found below it are relative to it alone.
    const QString in = p.value(QStringLiteral("in")).isEmpty() ? QString() : QFileInfo(p.value(QStringLiteral("in"))).absoluteFilePath();
    const QString root = p.value(QStringLiteral("out"));
    if (in.isEmpty() || !QFileInfo(in).isDir() || root.isEmpty())
        return fail(QStringLiteral("--in FOLDER and --out ROOT are needed"));

    TUpdateInfo info;
    const auto version = TFileVersion::Parse(p.value(QStringLiteral("version")));
    if (!version)
        return fail(QStringLiteral("--version must be four numbers 0..65535"));
    info.Version = *version;
    // Read once, so that the default date and time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    info.Date = p.isSet(QStringLiteral("date")) ? QDate::fromString(p.value(QStringLiteral("date")), QStringLiteral("dd/MM/yyyy")) : now.date();
    info.Time = p.isSet(QStringLiteral("time")) ? QTime::fromString(p.value(QStringLiteral("time")), QStringLiteral("hh:mm"))
                                                 : QTime(now.time().hour(), now.time().minute());
    // fromString gives an invalid value for text that does not fit the format and for a day that
    // does not exist, such as 31/02/2026.
    if (!info.Date.isValid() || !info.Time.isValid())
        return fail(QStringLiteral("--date is dd/mm/yyyy, --time hh:nn"));
    info.ReplacesExecutable = p.isSet(QStringLiteral("replaces-executable"));
    info.SilentRestart = p.isSet(QStringLiteral("silent-restart"));

    QStringList texts;
    const auto whatsNew = collectTexts(in, p.value(QStringLiteral("whatsnew")), texts);
    const auto license = collectTexts(in, p.value(QStringLiteral("license")), texts);
    if (!whatsNew || !license)
        return fail(QStringLiteral("no text of that name in %1").arg(in));
    info.WhatsNew = *whatsNew;
    info.License = *license;

    QMap<QString, QString> descriptions;
    for (const QString& d : p.values(QStringLiteral("describe"))) {
        const qsizetype eq = d.indexOf(QLatin1Char('='));
        // "TovikSudoku=The game" has its '=' at 11, giving the name TovikSudoku and the text "The
        // game"; later '=' signs stay in the text. A missing '=' gives -1 and an empty name 0, and
        // both are refused. A file described twice keeps the last text.
        if (eq <= 0)
            return fail(QStringLiteral("--describe FILE=TEXT"));
        descriptions.insert(d.left(eq), d.mid(eq + 1));
    }

    const QDir source(in);
    QStringList names;
    // Hidden files are included, so one that lies in the folder is offered too, or stops the run
    // if its name is not allowed.
    QDirIterator it(in, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(source.relativeFilePath(it.next()));
    // The order in which a directory is read is not fixed; sorting gives the [File<n>] sections
    // the same order on each run.
    names.sort();
    for (const QString& name : names) {
        if (texts.contains(name))
            continue;
        if (!IsSafeRelativePath(name))
            return fail(QStringLiteral("cannot offer the file \"%1\"").arg(name));
        const auto hash = hashOf(source.filePath(name));
        if (!hash)
            return fail(QStringLiteral("cannot read %1").arg(name));
        info.Files.append(TUpdateFile{name, QFileInfo(source.filePath(name)).size(), *hash, descriptions.value(name)});
    }
    if (info.Files.size() > MaxFiles)
        return fail(QStringLiteral("more than %1 files").arg(MaxFiles));

    const QByteArray description = FormatUpdateInfo(info);
    // The game must read back exactly what is signed, or the update can
    // never install (a name with blanks at an end would be trimmed).
    const auto back = ParseUpdateInfo(description);
    if (!back)
        return fail(QStringLiteral("the description would not read back"));
    for (qsizetype i = 0; i < info.Files.size(); ++i) {
        // Past the end, value() gives a default entry with an empty name, so a shorter list read
        // back counts as a mismatch instead of an access out of bounds.
        if (back->Files.value(i).Name != info.Files[i].Name)
            return fail(QStringLiteral("cannot offer the file \"%1\": the game would read its name otherwise").arg(info.Files[i].Name));
    }
    if (back->WhatsNew.Name != info.WhatsNew.Name || back->License.Name != info.License.Name)
        return fail(QStringLiteral("a text name would read back otherwise"));
    // The signature covers this very buffer, which is later written unchanged; formatting info
    // anew in between could break the match.
    const auto signatureBytes = signature::Sign(privatePem, description);
    if (!signatureBytes)
        return fail(QStringLiteral("--key is no Ed25519 private key"));

    const QDir out(QDir(root).filePath(QStringLiteral("wuTovikSudoku")));
    if (!out.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create %1").arg(out.path()));
    // names still holds the texts, so they are copied along with the files to install, though not
    // listed among them.
    for (const QString& name : names) {
        const QString target = out.filePath(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite, so a target left by an earlier run has to go first.
        QFile::remove(target);
        if (!QFile::copy(source.filePath(name), target))
            return fail(QStringLiteral("cannot copy %1").arg(name));
    }
    // Written last, so a failed copy ends the run before either is touched; the signature follows
    // only when the description was written.
    if (!writeFile(out.filePath(QStringLiteral("TovikSudoku.INF")), description)
        || !writeFile(out.filePath(QStringLiteral("TovikSudoku.INF.sig")), *signatureBytes))
        return fail(QStringLiteral("cannot write into %1").arg(out.path()));
    std::printf("%s %s: %lld files\n", qPrintable(out.filePath(QStringLiteral("TovikSudoku.INF"))),
                qPrintable(info.Version.ToString()), static_cast<long long>(info.Files.size()));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Makes the keys and the signed updates of the game."));
    p.addPositionalArgument(QStringLiteral("command"), QStringLiteral("keygen or sign"));
    // One set of options serves both commands. Each reads only its own, so an option of the other
    // is accepted without effect.
    p.addOptions({
        {QStringLiteral("out"), QStringLiteral("Where the keys or the update go."), QStringLiteral("dir")},
        {QStringLiteral("key"), QStringLiteral("The private key."), QStringLiteral("file")},
        {QStringLiteral("in"), QStringLiteral("The folder of update files."), QStringLiteral("dir")},
        {QStringLiteral("version"), QStringLiteral("The version on offer."), QStringLiteral("a.b.c.d")},
        {QStringLiteral("date"), QStringLiteral("Its date (default today)."), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("time"), QStringLiteral("Its time (default now)."), QStringLiteral("hh:nn")},
        {QStringLiteral("replaces-executable"), QStringLiteral("The game's executable is among the files.")},
        {QStringLiteral("silent-restart"), QStringLiteral("Restart without asking.")},
        {QStringLiteral("whatsnew"), QStringLiteral("Base name of the what's-new text."), QStringLiteral("name")},
        {QStringLiteral("license"), QStringLiteral("Base name of the licence text."), QStringLiteral("name")},
        {QStringLiteral("describe"), QStringLiteral("Description of a file."), QStringLiteral("file=text")},
        {QStringLiteral("force"), QStringLiteral("keygen: replace an existing private key.")},
    });
    p.addHelpOption();
    p.process(app);
    const QStringList args = p.positionalArguments();
    // Exactly one positional argument is accepted, so "sign extra" falls through to the help.
    if (args == QStringList{QStringLiteral("keygen")})
        return keygen(p);
    if (args == QStringList{QStringLiteral("sign")})
        return sign(p);
    // showHelp ends the process, here with exit code 2; a command that fails gives 1.
    p.showHelp(2);
}
