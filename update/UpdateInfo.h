#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>

#include <array>
#include <compare>
#include <optional>

namespace tovik {

// A four-part file version such as 5.3.8403.7279. Each part is a number
// 0..65535, as in a Windows version resource; anything else does not parse.
struct TFileVersion {
    std::array<quint16, 4> parts{};

    static std::optional<TFileVersion> Parse(const QString& text);
    QString ToString() const;
    auto operator<=>(const TFileVersion&) const = default;
};

// One file that the update fetches from beside the description file.
struct TUpdateFile {
    QString Name; // a safe relative path (IsSafeRelativePath), also its place in the program folder
    qint64 Size = 0;
    QByteArray Sha256; // 32 raw bytes
    QString Description;
};

// The update description file, "TovikSudoku.INF". It is UTF-8 text of
// "key=value" lines under "[Section]" heads; blank lines and lines that
// begin with ';' are ignored, keys are case-sensitive, a section or key
// given twice makes the file malformed, unknown sections and keys are
// ignored. The file is signed as a whole: the detached Ed25519 signature of
// its exact bytes (64 raw bytes) lies beside it as "TovikSudoku.INF.sig".
//
//   [Update]
//   Version=5.3.8403.7280     the version on offer, four numbers 0..65535
//   Date=21/12/2026           its date, dd/mm/yyyy
//   Time=14:30                its time, hh:nn
//   ReplacesExecutable=1      1: the game's executable is among the files, so
//                             a separate program installs them after the game
//                             has ended and starts the new version
//   SilentRestart=0           1: that restart is not asked first
//   Files=2                   how many [File<n>] sections follow, 0..1000
//
//   [File1]                   n = 1..Files
//   Name=TovikSudoku          path inside the program folder, '/' between
//                             folders; fetched from beside the description file.
//                             A name ending in .cab or .zip is an archive:
//                             its entries are installed in place of it.
//   Size=123456               bytes
//   SHA256=<64 hex digits>
//   Description=The game      optional, shown among the components
//
//   [WhatsNew]                optional, and so is [License]
//   Name=whatsnew.txt         base name of the text (UTF-8); the text of a
//                             language lies beside the description file under
//                             the base name with the language code before the
//                             extension: whatsnewEN.txt
//   EN=398 <64 hex digits>    one line per language code on offer: size, hash
//   Default=412 <hex>         optional: the base name itself, for any other
//                             language
struct TUpdateText {
    QString Name; // file name on the server
    qint64 Size = 0;
    QByteArray Sha256;
};

struct TUpdateTexts {
    QString Name;                       // base name
    QMap<QString, TUpdateText> ByCode;  // language code ("" for Default)

    // The text of the language, else the default one.
    std::optional<TUpdateText> For(const QString& languageId) const;
};

struct TUpdateInfo {
    TFileVersion Version;
    QDate Date;
    QTime Time;
    bool ReplacesExecutable = false;
    bool SilentRestart = false;
    QList<TUpdateFile> Files;
    TUpdateTexts WhatsNew;
    TUpdateTexts License;
};

// Limits of what the game accepts from the server.
constexpr qint64 MaxDescriptionSize = 1024 * 1024;
constexpr qint64 MaxTextSize = 1024 * 1024;
constexpr qint64 MaxFileSize = qint64(4) * 1024 * 1024 * 1024;
constexpr int MaxFiles = 1000;

// nullopt for a malformed file; why says what is wrong.
std::optional<TUpdateInfo> ParseUpdateInfo(const QByteArray& bytes, QString* why = nullptr);
QByteArray FormatUpdateInfo(const TUpdateInfo& info);

// A relative path of plain names: no empty part, no "." or "..", no
// backslash, drive letter or control character, not absolute, no part named
// like the installer's own working files (".tovik-...": staging, journal,
// backups), and not one of the names the game makes or holds in its folder
// (Tovik.ini, Sets.dll, the working folder @ and all below it, the lock
// .TovikSudoku.lock, and the ".tmp" names of their replacing writes). The
// names are compared without regard to case.
bool IsSafeRelativePath(const QString& path);

// whatsnew.txt + "EN" -> whatsnewEN.txt; an empty code gives the base name.
QString LanguageFileName(const QString& baseName, const QString& languageId);

} // namespace tovik
