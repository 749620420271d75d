/*
 * Opens a compiled help file and serves its title, contents, index and the files inside it.
 * Opening reads the whole file into memory, checks its structure, hands chmlib a memory copy of
 * those same bytes, and then goes through the system entries, the two sitemaps and the start page,
 * in that order. Later reads look a path up in the checked layout and let chmlib only unpack the
 * unit found there. The chmlib handle and the layout belong together: both are set before the
 * first read and both are dropped on closing.
 */
#include "ChmFile.h"

#include "ChmLayout.h"
#include "ViewerTexts.h"
#include "files/FreshFile.h"
#include "files/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <chm_lib.h>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tovik::help {

namespace {

// System entry codes of #SYSTEM.
constexpr int kSysContents = 0;
constexpr int kSysIndex = 1;
constexpr int kSysDefaultTopic = 2;
constexpr int kSysTitle = 3;
constexpr int kSysLanguage = 4;

// A string entry: its bytes up to the first NUL.
QByteArray entryBytes(const QByteArray& data)
{
    const qsizetype nul = data.indexOf('\0');
    return nul < 0 ? data : data.left(nul);
}

QString entryText(const QByteArray& data)
{
    return QString::fromUtf8(entryBytes(data)).trimmed();
}

// The largest help file the viewer reads; ours are some 20 KB.
constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;

// A copy in memory of the checked bytes, for chmlib, which opens by path
// (/proc/self/fd/N): it reads exactly what was checked, whatever happens to
// the file meanwhile.
int memoryCopy(const QByteArray& bytes)
{
    // The descriptor is returned open and belongs to the caller; on failure the result is -1 and
    // errno holds the reason.
    const int fd = ::memfd_create("tovik-help", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write that takes nothing sets no errno, so ENOSPC stands in for it. The value is saved
        // first because close() may overwrite errno, which open() turns into its message.
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            errno = error;
            return -1;
        }
        done += n;
    }
    return fd;
}

QString decodeEntities(QString s)
{
    if (!s.contains(QLatin1Char('&')))
        return s;
    // The closing semicolon is required, so a bare & in a title stays as it is.
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Copies the plain text between the last entity and this one. Replaced text is not scanned
        // again: "&amp;lt;" gives "&lt;", not "<".
        out += QStringView(s).mid(last, m.capturedStart() - last);
        const QString name = m.captured(1);
        QString rep;
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            const char32_t code = char32_t(hex ? name.mid(2).toUInt(nullptr, 16) : name.mid(1).toUInt());
            rep = QString::fromUcs4(&code, 1);
        } else if (name == QLatin1String("amp")) {
            rep = QStringLiteral("&");
        } else if (name == QLatin1String("lt")) {
            rep = QStringLiteral("<");
        } else if (name == QLatin1String("gt")) {
            rep = QStringLiteral(">");
        } else if (name == QLatin1String("quot")) {
            rep = QStringLiteral("\"");
        } else if (name == QLatin1String("apos")) {
            rep = QStringLiteral("'");
        } else if (name == QLatin1String("nbsp")) {
            rep = QChar(0xa0);
        } else {
            // A name not listed above is kept as written, with its & and semicolon.
            rep = m.captured(0);
        }
        out += rep;
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

// name="value" pairs of one tag's attribute text, names in lower case.
QHash<QString, QString> attributes(const QString& text)
{
    // Group 1 is the name; the value lands in group 2 when in double quotes, 3 in single quotes
    // and 4 when bare.
    static const QRegularExpression attr(
        QStringLiteral(R"RE(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))RE"));
    QHash<QString, QString> out;
    for (auto it = attr.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2);
        // A group that took no part in the match starts at -1, which tells it apart from an empty
        // value in quotes.
        if (m.capturedStart(3) >= 0)
            value = m.captured(3);
        else if (m.capturedStart(4) >= 0)
            value = m.captured(4);
        // A repeated attribute replaces the earlier one, so the last wins.
        out.insert(m.captured(1).toLower(), decodeEntities(value));
    }
    return out;
}

// A sitemap's Local value as a path inside the file, fragment kept:
// "board.html#keys" -> "/board.html#keys"; "x.chm::/a.html" -> "/a.html".
QString localPath(QString local)
{
    local = local.trimmed();
    if (local.isEmpty())
        return {};
    if (const qsizetype sep = local.indexOf(QLatin1String("::")); sep >= 0)
        local = local.mid(sep + 2);
    QString fragment;
    // The fragment is set aside first because NormalizePath cuts it off. A query before it is
    // lost: "a.html?x#k" gives "/a.html#k".
    if (const qsizetype hash = local.indexOf(QLatin1Char('#')); hash >= 0) {
        fragment = local.mid(hash);
        local.truncate(hash);
    }
    return NormalizePath(local) + fragment;
}

// The Windows code page of a language id's primary language.
const char* codePageOf(quint32 languageId)
{
    // The low ten bits hold the primary language, the rest the regional variant: 0x415 & 0x3ff is
    // 0x15, so CP1250.
    switch (languageId & 0x3ff) {
    case 0x05: case 0x0e: case 0x15: case 0x18: case 0x1a: case 0x1b: case 0x24: return "CP1250";
    case 0x1f: return "CP1254";
    default: return "CP1252";
    }
}

// A title as the file holds it: in the code page of its language, as the
// compiler writes it; a title in UTF-8 (older files) is taken as it is.
QString decodeTitle(const QByteArray& bytes, quint32 languageId)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    // Valid UTF-8 wins over the code page. A byte 0xE9 followed by a plain letter is not valid
    // UTF-8, so such a title goes on to iconv, where CP1252 makes it é.
    if (ascii || !utf8.hasError())
        return asUtf8.trimmed();
    const iconv_t cd = ::iconv_open("UTF-8", codePageOf(languageId));
    if (cd == iconv_t(-1))
        return asUtf8.trimmed();
    QByteArray in = bytes;
    // One byte of these code pages becomes at most three bytes of UTF-8, so four per byte is
    // always room enough.
    QByteArray out(bytes.size() * 4 + 4, Qt::Uninitialized);
    char* from = in.data();
    size_t fromLeft = size_t(in.size());
    char* to = out.data();
    size_t toLeft = size_t(out.size());
    const size_t done = ::iconv(cd, &from, &fromLeft, &to, &toLeft);
    ::iconv_close(cd);
    // One byte the code page does not define fails the whole conversion; the title then falls back
    // to the UTF-8 reading with its replacement characters.
    if (done == size_t(-1))
        return asUtf8.trimmed();
    // iconv counts toLeft down as it writes, so what remains is the unused end of the buffer.
    out.truncate(out.size() - qsizetype(toLeft));
    return QString::fromUtf8(out).trimmed();
}

} // namespace

QString NormalizePath(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (const qsizetype cut = p.indexOf(QRegularExpression(QStringLiteral("[#?]"))); cut >= 0)
        p.truncate(cut);
    QStringList parts;
    for (const QString& part : p.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A ".." at the root is dropped, so a path cannot climb out: "../a.html" gives
            // "/a.html".
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    // Empty parts were skipped above, so "a//b/" gives "/a/b", and an empty path gives "/".
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QList<TocEntry> ParseSitemap(const QByteArray& bytes, bool* tooDeep)
{
    if (tooDeep)
        *tooDeep = false;
    const QString text = QString::fromUtf8(bytes);
    // Group 1 is the slash of a closing tag, 2 the tag name, 3 its attributes. Other tags are
    // passed over.
    static const QRegularExpression tag(QStringLiteral(R"RE(<\s*(/?)\s*(ul|object|param)\b([^>]*)>)RE"),
                                        QRegularExpression::CaseInsensitiveOption);
    QList<TocEntry> root;
    // The lists being filled, innermost last. A <ul> opens the children of
    // the entry just read, or (for a stray <ul>) continues the current list.
    QList<QList<TocEntry>*> lists{&root};
    bool inItem = false;
    TocEntry item;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (name == QLatin1String("ul")) {
            if (closing) {
                // The root list is never removed, so a surplus </ul> does no harm.
                if (lists.size() > 1)
                    lists.removeLast();
            } else {
                // Deeper than any real contents: the tree and the code
                // walking it stay shallow.
                if (lists.size() > kMaxContentsDepth) {
                    // The root counts as one list, so 100 nested lists pass and the 101st <ul>
                    // ends up here.
                    if (tooDeep)
                        *tooDeep = true;
                    return {};
                }
                QList<TocEntry>* current = lists.constLast();
                // The pointer leads into the last entry of the outer list. It stays valid because
                // only the innermost list is appended to: the outer one cannot grow and move its
                // entries until this one is closed.
                lists.append(current->isEmpty() ? current : &current->last().children);
            }
        } else if (name == QLatin1String("object")) {
            if (closing) {
                // An entry joins its list only at </object>, once its parameters are read; one
                // without a name is dropped.
                if (inItem && !item.name.isEmpty())
                    lists.constLast()->append(item);
                inItem = false;
            } else {
                // Objects of another type leave inItem false, so their parameters are ignored.
                inItem = attributes(m.captured(3)).value(QStringLiteral("type")).compare(
                             QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
                item = TocEntry{};
            }
        } else if (inItem && !closing) { // <param>
            const auto a = attributes(m.captured(3));
            const QString key = a.value(QStringLiteral("name")).toLower();
            // The first Name and the first Local that are not empty count; later ones in the same
            // object are ignored.
            if (key == QLatin1String("name") && item.name.isEmpty())
                item.name = a.value(QStringLiteral("value")).trimmed();
            else if (key == QLatin1String("local") && item.local.isEmpty())
                item.local = localPath(a.value(QStringLiteral("value")));
        }
    }
    return root;
}

// Constructor and destructor are defined here because unique_ptr needs the full ChmLayout type to
// delete it, and the header only declares it.
ChmFile::ChmFile() = default;

ChmFile::~ChmFile()
{
    close();
}

// May be called in any state and more than once. It leaves error_ alone, so a failing open() can
// set its message and then close.
void ChmFile::close()
{
    if (handle_)
        chm_close(handle_);
    handle_ = nullptr;
    layout_.reset();
}

bool ChmFile::open(const QString& path)
{
    // Everything from an earlier file goes first, so a failed open does not show the old title or
    // contents.
    close();
    path_ = path;
    title_.clear();
    defaultTopic_.clear();
    languageId_ = 0;
    contents_.clear();
    index_.clear();
    const ViewerTexts texts = TextsFor(LanguageOfFileName(path));
    const QFileInfo info(path);

    // Only a regular file, opened without waiting: a pipe or a device under
    // the name is refused at once. A folder is no help file at all.
    QString reason;
    const int fd = OpenRegularFileFd(path, &reason);
    if (fd < 0) {
        if (!info.exists() || info.isDir())
            error_ = texts.fileMissing.arg(path);
        else if (!info.isFile())
            error_ = texts.fileNotRegular.arg(path);
        else
            error_ = texts.fileUnreadable.arg(path, reason);
        return false;
    }
    QFile file;
    // On success the QFile owns fd and closes it; on failure it is closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error_ = texts.fileUnreadable.arg(path, file.errorString());
        return false;
    }
    const auto damaged = [&](const QString& what) {
        error_ = texts.damaged.arg(path, what);
        close();
        return false;
    };
    // One byte more than the limit is asked for: a file of exactly 32 MiB passes, while a larger
    // one shows itself by the extra byte without being read to its end.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        error_ = texts.fileUnreadable.arg(path, file.errorString());
        return false;
    }
    file.close();
    if (bytes.size() > kMaxFileSize)
        return damaged({});

    // chmlib trusts every length in the file: it gets only a file whose
    // structures were checked, and only the units the check listed.
    std::optional<ChmLayout> layout = CheckChmLayout(bytes);
    if (!layout)
        return damaged({});
    // Must be in place before the first read() below, since unit() finds nothing without it.
    layout_ = std::make_unique<ChmLayout>(std::move(*layout));
    const int copy = memoryCopy(bytes);
    if (copy < 0) {
        error_ = texts.fileUnreadable.arg(path, SystemReason(errno));
        close();
        return false;
    }
    // chmlib opens this path for itself, so our own descriptor can be closed right after; the
    // memory lives on until chmlib closes its own.
    handle_ = chm_open(QByteArray("/proc/self/fd/" + QByteArray::number(copy)).constData());
    ::close(copy);
    if (!handle_)
        return damaged({});

    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (!system || system->size() < 4)
        return damaged(texts.systemUnreadable);
    QString contentsFile;
    QString indexFile;
    QByteArray title;
    // After four leading bytes come the entries: a 16-bit code, a 16-bit length, then the data.
    // Bytes 03 00 05 00 read as 0x00050003, so code 3 and length 5, and an entry at 4 is followed
    // by one at 13. Fewer than four bytes left over end the loop quietly.
    for (qsizetype at = 4; at + 4 <= system->size();) {
        const char* p = system->constData() + at;
        const int code = int(Le32(p) & 0xffff);
        const int length = int(Le32(p) >> 16);
        if (at + 4 + length > system->size())
            return damaged(texts.systemCutShort);
        const QByteArray data = system->mid(at + 4, length);
        switch (code) {
        case kSysContents: contentsFile = entryText(data); break;
        case kSysIndex: indexFile = entryText(data); break;
        case kSysDefaultTopic: defaultTopic_ = entryText(data); break;
        // Kept as bytes, because the language that decides the code page may come in a later
        // entry.
        case kSysTitle: title = entryBytes(data); break;
        case kSysLanguage:
            // A shorter entry leaves the id at 0, for which the title falls back to CP1252.
            if (data.size() >= 4)
                languageId_ = Le32(data.constData());
            break;
        default: break;
        }
        at += 4 + length;
    }
    title_ = decodeTitle(title, languageId_);

    const QStringList all = files();
    const auto firstWith = [&](QLatin1String suffix) {
        for (const QString& f : all) {
            if (f.endsWith(suffix, Qt::CaseInsensitive))
                return f;
        }
        return QString();
    };
    // Without a system entry naming them, the first .hhc and .hhk in directory order are taken.
    if (contentsFile.isEmpty())
        contentsFile = firstWith(QLatin1String(".hhc"));
    if (indexFile.isEmpty())
        indexFile = firstWith(QLatin1String(".hhk"));
    // No name at all is fine and leaves the list empty; a name that cannot be read counts as
    // damage.
    const auto sitemap = [&](const QString& name, const QString& unreadable, QList<TocEntry>* out) {
        if (name.isEmpty())
            return true;
        const std::optional<QByteArray> text = read(name);
        if (!text) {
            damaged(unreadable);
            return false;
        }
        bool tooDeep = false;
        *out = ParseSitemap(*text, &tooDeep);
        if (tooDeep) {
            damaged(texts.contentsTooDeep.arg(kMaxContentsDepth));
            return false;
        }
        return true;
    };
    // The index is not tried once the contents have failed, so the first error is the one
    // reported.
    if (!sitemap(contentsFile, texts.contentsUnreadable, &contents_) ||
        !sitemap(indexFile, texts.indexUnreadable, &index_))
        return false;

    // The first entry may be a heading without a page; the topic then stays empty and becomes
    // "/index.html".
    if (defaultTopic_.isEmpty() && !contents_.isEmpty())
        defaultTopic_ = contents_.constFirst().local;
    defaultTopic_ = defaultTopic_.isEmpty() ? QStringLiteral("/index.html") : localPath(defaultTopic_);
    // Only a test that the page can be read in full; its bytes are dropped. A fragment in the
    // topic does not matter, as unit() removes it.
    if (!read(defaultTopic_))
        return damaged(texts.startPageUnreadable.arg(defaultTopic_));
    error_.clear();
    return true;
}

// The pointer leads into layout_ and is good only until close() or the next open(). Names match
// without regard to case.
const ChmUnit* ChmFile::unit(const QString& path) const
{
    if (!handle_ || !layout_)
        return nullptr;
    // System entries ("/#SYSTEM") keep their '#'.
    const QString inside = path.startsWith(QLatin1String("/#")) ? path : NormalizePath(path);
    return layout_->find(inside.toUtf8());
}

std::optional<QByteArray> ChmFile::read(const QString& path) const
{
    const ChmUnit* u = unit(path);
    // The length comes from the file and sizes the buffer below, so it is capped. A compressed
    // unit can be larger than the help file itself.
    if (!u || u->length > quint64(64) * 1024 * 1024)
        return std::nullopt;
    QByteArray data(qsizetype(u->length), Qt::Uninitialized);
    // An empty unit does exist, so it gives empty bytes and not nullopt.
    if (u->length == 0)
        return data;
    // The unit as the check listed it, not as chmlib would look it up.
    chmUnitInfo ui{};
    ui.start = u->start;
    ui.length = u->length;
    ui.space = int(u->space);
    qstrncpy(ui.path, u->path.constData(), sizeof ui.path);
    const LONGINT64 got = chm_retrieve_object(handle_, &ui, reinterpret_cast<unsigned char*>(data.data()), 0,
                                              LONGINT64(ui.length));
    // A short read gives nothing at all, so callers never see part of a page.
    if (got != LONGINT64(ui.length))
        return std::nullopt;
    return data;
}

bool ChmFile::contains(const QString& path) const
{
    // Asks the directory only: read() can still fail on a unit that is listed.
    return unit(path) != nullptr;
}

QStringList ChmFile::files() const
{
    QStringList out;
    if (!handle_ || !layout_)
        return out;
    // Keeps the order of the directory. Names such as "::DataSpace/..." have no leading slash and
    // drop out as well.
    for (const ChmUnit& u : layout_->units) {
        // Pages, pictures, style sheets: no folders, no system entries.
        if (u.path.startsWith('/') && !u.path.endsWith('/') && !u.path.startsWith("/#") && !u.path.startsWith("/$"))
            out.append(QString::fromUtf8(u.path));
    }
    return out;
}

} // namespace tovik::help
