#include "ChmFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <chm_lib.h>

namespace tovik::help {

namespace {

// System entry codes of #SYSTEM.
constexpr int kSysContents = 0;
constexpr int kSysDefaultTopic = 2;
constexpr int kSysTitle = 3;
constexpr int kSysLanguage = 4;

quint32 le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// A string entry: text up to the first NUL.
QString entryText(const QByteArray& data)
{
    const qsizetype nul = data.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? data : data.left(nul)).trimmed();
}

QString decodeEntities(QString s)
{
    if (!s.contains(QLatin1Char('&')))
        return s;
    static const QRegularExpression entity(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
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
    static const QRegularExpression attr(
        QStringLiteral(R"RE(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))RE"));
    QHash<QString, QString> out;
    for (auto it = attr.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString value = m.captured(2);
        if (m.capturedStart(3) >= 0)
            value = m.captured(3);
        else if (m.capturedStart(4) >= 0)
            value = m.captured(4);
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
    if (const qsizetype hash = local.indexOf(QLatin1Char('#')); hash >= 0) {
        fragment = local.mid(hash);
        local.truncate(hash);
    }
    return NormalizePath(local) + fragment;
}

int collectFile(chmFile*, chmUnitInfo* ui, void* context)
{
    static_cast<QStringList*>(context)->append(QString::fromUtf8(ui->path));
    return CHM_ENUMERATOR_CONTINUE;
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
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QList<TocEntry> ParseSitemap(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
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
                if (lists.size() > 1)
                    lists.removeLast();
            } else {
                QList<TocEntry>* current = lists.constLast();
                lists.append(current->isEmpty() ? current : &current->last().children);
            }
        } else if (name == QLatin1String("object")) {
            if (closing) {
                if (inItem && !item.name.isEmpty())
                    lists.constLast()->append(item);
                inItem = false;
            } else {
                inItem = attributes(m.captured(3)).value(QStringLiteral("type")).compare(
                             QLatin1String("text/sitemap"), Qt::CaseInsensitive) == 0;
                item = TocEntry{};
            }
        } else if (inItem && !closing) { // <param>
            const auto a = attributes(m.captured(3));
            const QString key = a.value(QStringLiteral("name")).toLower();
            if (key == QLatin1String("name") && item.name.isEmpty())
                item.name = a.value(QStringLiteral("value")).trimmed();
            else if (key == QLatin1String("local") && item.local.isEmpty())
                item.local = localPath(a.value(QStringLiteral("value")));
        }
    }
    return root;
}

ChmFile::~ChmFile()
{
    close();
}

void ChmFile::close()
{
    if (handle_)
        chm_close(handle_);
    handle_ = nullptr;
}

bool ChmFile::open(const QString& path)
{
    close();
    path_ = path;
    title_.clear();
    defaultTopic_.clear();
    languageId_ = 0;
    contents_.clear();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        error_ = QStringLiteral("The help file \"%1\" does not exist.").arg(path);
        return false;
    }
    handle_ = chm_open(QFile::encodeName(info.absoluteFilePath()).constData());
    const auto damaged = [&](const QString& what) {
        error_ = QStringLiteral("The file \"%1\" is not a help file, or it is damaged%2.").arg(path, what);
        close();
        return false;
    };
    if (!handle_)
        return damaged({});

    const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
    if (!system || system->size() < 4)
        return damaged(QStringLiteral(": its system data cannot be read"));
    QString contentsFile;
    for (qsizetype at = 4; at + 4 <= system->size();) {
        const char* p = system->constData() + at;
        const int code = int(le32(p) & 0xffff);
        const int length = int(le32(p) >> 16);
        if (at + 4 + length > system->size())
            return damaged(QStringLiteral(": its system data is cut short"));
        const QByteArray data = system->mid(at + 4, length);
        switch (code) {
        case kSysContents: contentsFile = entryText(data); break;
        case kSysDefaultTopic: defaultTopic_ = entryText(data); break;
        case kSysTitle: title_ = entryText(data); break;
        case kSysLanguage:
            if (data.size() >= 4)
                languageId_ = le32(data.constData());
            break;
        default: break;
        }
        at += 4 + length;
    }

    if (contentsFile.isEmpty()) {
        for (const QString& f : files()) {
            if (f.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive)) {
                contentsFile = f;
                break;
            }
        }
    }
    if (!contentsFile.isEmpty()) {
        const std::optional<QByteArray> hhc = read(contentsFile);
        if (!hhc)
            return damaged(QStringLiteral(": its table of contents cannot be read"));
        contents_ = ParseSitemap(*hhc);
    }

    if (defaultTopic_.isEmpty() && !contents_.isEmpty())
        defaultTopic_ = contents_.constFirst().local;
    defaultTopic_ = defaultTopic_.isEmpty() ? QStringLiteral("/index.html") : localPath(defaultTopic_);
    if (!read(defaultTopic_))
        return damaged(QStringLiteral(": its start page %1 cannot be read").arg(defaultTopic_));
    error_.clear();
    return true;
}

std::optional<QByteArray> ChmFile::read(const QString& path) const
{
    if (!handle_)
        return std::nullopt;
    // System entries ("/#SYSTEM") keep their '#'.
    const QString inside = path.startsWith(QLatin1String("/#")) ? path : NormalizePath(path);
    chmUnitInfo ui{};
    if (chm_resolve_object(handle_, inside.toUtf8().constData(), &ui) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (ui.length > LONGUINT64(64) * 1024 * 1024)
        return std::nullopt;
    QByteArray data(qsizetype(ui.length), Qt::Uninitialized);
    if (ui.length == 0)
        return data;
    const LONGINT64 got = chm_retrieve_object(handle_, &ui, reinterpret_cast<unsigned char*>(data.data()), 0,
                                              LONGINT64(ui.length));
    if (got != LONGINT64(ui.length))
        return std::nullopt;
    return data;
}

bool ChmFile::contains(const QString& path) const
{
    if (!handle_)
        return false;
    chmUnitInfo ui{};
    return chm_resolve_object(handle_, NormalizePath(path).toUtf8().constData(), &ui) == CHM_RESOLVE_SUCCESS;
}

QStringList ChmFile::files() const
{
    QStringList out;
    if (handle_)
        chm_enumerate(handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collectFile, &out);
    return out;
}

} // namespace tovik::help
