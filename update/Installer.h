#pragma once
#include "update/UpdateInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tovik {

// One file of the set an update installs: its place in the program folder
// (also its place in the staging folder's "install" tree) and what it must
// hold.
struct TStagedFile {
    QString Name;
    qint64 Size = 0;
    QByteArray Sha256; // 32 raw bytes
    bool operator==(const TStagedFile&) const = default;
};

// Whether the folder (an open descriptor of one) belongs to the player and
// no one else may write into it. Only such a program folder and staging
// folder are ever installed from. why says what is wrong.
bool IsPrivateFolder(int folderFd, QString* why);
bool IsPrivateFolder(const QString& folder, QString* why);

// The folder an update is downloaded and unpacked into: ".tovik-update-*"
// inside the program folder (an install is then renames on one disk), made
// for the player alone. Whoever holds this object holds a shared lock on
// it, so that no start-up of the game takes it for a leftover; the game
// hands it to tovik-updater, which adopts it. It is removed when the object
// goes, unless kept.
class TStagingFolder {
public:
    static constexpr const char* Prefix = ".tovik-update-";

    // A new one; nullptr with why on failure.
    static std::unique_ptr<TStagingFolder> Create(const QString& programFolder, QString* why);
    // The existing one of that name (a plain entry of the program folder,
    // named with the prefix, a private folder, not a link).
    static std::unique_ptr<TStagingFolder> Adopt(const QString& programFolder, const QString& name, QString* why);
    ~TStagingFolder();
    TStagingFolder(const TStagingFolder&) = delete;
    TStagingFolder& operator=(const TStagingFolder&) = delete;

    QString name() const { return name_; }
    QString path() const { return programFolder_ + QLatin1Char('/') + name_; }
    QString filePath(const QString& relative) const { return path() + QLatin1Char('/') + relative; }
    int fd() const { return fd_; }
    // Left in place at the end (it is someone else's now); the lock stays
    // until the object goes.
    void keep() { keep_ = true; }

private:
    TStagingFolder() = default;
    QString programFolder_;
    QString name_;
    int fd_ = -1;
    bool keep_ = false;
};

// The staging folder's layout: "download" holds the files as fetched,
// "install" the tree of what goes into the program folder, and the signed
// description file lies beside them.
inline constexpr const char* kStagedDescription = "TovikSudoku.INF";

// Builds the "install" tree from "download" anew: every downloaded file is
// checked again against its listed size and SHA-256 (read without following
// links), archives are unpacked into their folders, and every other file is
// placed under its name. Files new to the program folder get rw-r--r--, the
// executable rwxr-xr-x. Answers the set to install, sorted by name; nullopt
// (why says what) when a file fails its check, an archive is damaged or two
// entries claim one name.
std::optional<QList<TStagedFile>> StageUpdate(const TUpdateInfo& info, const TStagingFolder& staging,
                                              const QString& executableName, QString* why);

// Puts the staged set into the program folder as one set, all or nothing,
// even across a crash. Under an exclusive lock of the program folder: each
// staged file is read again and must match its size and SHA-256; each file
// it replaces is kept aside (".tovik-backup"); then an install journal
// (".tovik-journal": the set with its sizes and hashes, the backups) is
// written and synced; then the files are renamed into place, relative to
// folder handles, never through a link; the journal goes last. Whoever
// finds a journal finishes the job (FinishInterruptedInstall). A replaced
// file keeps its permissions; a new one takes the staged file's. Both
// folders must be private. On failure nothing is changed. afterReplacement,
// when given, is told the count of files renamed so far (the kill tests
// stop there).
bool InstallStagedSet(const TStagingFolder& staging, const QList<TStagedFile>& set, const QString& programFolder,
                      QString* why, const std::function<void(int replaced)>& afterReplacement = {});

// What the game (at start, before anything else) and tovik-updater (at its
// start) run. Under the program folder's lock: a journal left by a killed
// install is finished, rolled forward when every file of the set is either
// in place or still staged and whole (hash-checked), else rolled back to the
// backups; then the installer's leftovers (the journal, the backups, every
// staging folder nobody holds) are removed. A program folder that is not
// private is left alone (no install ever ran there). False, with why, when
// a journal cannot be read: then nothing is touched. afterStep, when given,
// is called after each file the recovery puts back (the kill tests).
bool FinishInterruptedInstall(const QString& programFolder, QString* why = nullptr,
                              const std::function<void()>& afterStep = {});

} // namespace tovik
