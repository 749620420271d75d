#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct chmFile;

namespace tovik::help {

struct ChmLayout;
struct ChmUnit;

// Contents (and an index) nested deeper than this are taken as damage.
constexpr int kMaxContentsDepth = 100;

// One entry of a help file's table of contents; local is the topic's path
// inside the file ("/board.html", "/board.html#keys"), empty for a heading
// without a page.
struct TocEntry {
    QString name;
    QString local;
    QList<TocEntry> children;
};

// A compiled help file (.chm), read through chmlib. Paths inside the file are
// absolute ("/index.html"); relative ones are taken from the root.
class ChmFile {
public:
    ChmFile();
    ~ChmFile();
    ChmFile(const ChmFile&) = delete;
    ChmFile& operator=(const ChmFile&) = delete;

    // Opens the file and reads its system data, its contents, its index and
    // its start page. False, with errorString() in the language the file's
    // name gives, when the file is missing, is no regular file, is not a
    // help file, or is damaged so that one of these cannot be read.
    bool open(const QString& path);
    QString errorString() const { return error_; }

    QString fileName() const { return path_; }
    QString title() const { return title_; }
    // The start page, e.g. "/index.html".
    QString defaultTopic() const { return defaultTopic_; }
    // Windows language id of the file (0x409 English ...), 0 when not given.
    quint32 languageId() const { return languageId_; }
    const QList<TocEntry>& contents() const { return contents_; }
    // The keyword index (.hhk), empty when the file has none.
    const QList<TocEntry>& index() const { return index_; }

    // The bytes of one file inside; nullopt when it is not there or cannot be
    // read in full. A "#fragment" or "?query" is ignored.
    std::optional<QByteArray> read(const QString& path) const;
    bool contains(const QString& path) const;
    // Every page, picture and style sheet inside (no system entries, no
    // folders), as absolute paths.
    QStringList files() const;

private:
    void close();
    const ChmUnit* unit(const QString& path) const;

    chmFile* handle_ = nullptr;
    std::unique_ptr<ChmLayout> layout_;
    QString path_;
    QString error_;
    QString title_;
    QString defaultTopic_;
    quint32 languageId_ = 0;
    QList<TocEntry> contents_;
    QList<TocEntry> index_;
};

// "/a/./b/../c.html#x" -> "/a/c.html": an absolute path without fragment,
// query, "." or "..". Backslashes count as slashes.
QString NormalizePath(const QString& path);

// Parses a sitemap (.hhc): nested lists of <object type="text/sitemap"> with
// the parameters Name and Local. Tolerant of the loose HTML such files hold.
// Lists nested deeper than kMaxContentsDepth give nothing, with *tooDeep.
QList<TocEntry> ParseSitemap(const QByteArray& text, bool* tooDeep = nullptr);

} // namespace tovik::help
