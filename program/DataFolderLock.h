#pragma once
#include <QString>

#include <memory>

namespace tovik {

// One game at a time on a data folder, whoever started it and from whatever
// session (another login, su, ssh, cron, another user sharing the folder):
// the instance mutex only sees games of the same session. The lock is a
// flock() on a file inside the data folder, held for the life of the
// process; the kernel lets go of it when the process dies, however it dies.
class DataFolderLock {
public:
    enum class Outcome { Taken, HeldElsewhere, Failed };

    // Takes the lock of folder (made if missing). Only on Taken is a lock
    // returned; on Failed, *why says what the system refused.
    static std::unique_ptr<DataFolderLock> Take(const QString& folder, Outcome* outcome, QString* why = nullptr);

    // Lets go; the lock file goes with it.
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // The lock file's name inside the data folder.
    static const char* FileName();

private:
    DataFolderLock() = default;
    QString path_;
    int fd_ = -1;
};

} // namespace tovik
