#pragma once
#include <QString>

#include <memory>

namespace tovik {

// A system-wide named mutex, as far as the user's session goes. It exists
// while any process keeps a handle to it open, and the system drops a dying
// process's handles, so a crashed instance never locks the game out.
//
// Built on flock() over small files in a per-user folder: every handle holds a
// shared lock on "<name>.lock"; whether anybody else holds one tells whether
// the mutex already existed. Probes are serialised through "<name>.gate".
// The owner holds "<name>.owner" exclusively. The folder is private to the
// user (0700, never a link, owned by the user); the test hook TOVIK_MUTEX_DIR
// moves it (tests give every case a namespace of its own).
class NamedMutex {
public:
    // Opens or creates the mutex. nullptr when the system refuses (the folder
    // cannot be made or is not a private folder of this user, a lock file
    // cannot be made, a lock call fails); *error then says so, naming the
    // folder. alreadyExisted tells whether another handle was open at that
    // moment; the new handle then never owns it.
    static std::unique_ptr<NamedMutex> create(const QString& name, bool initialOwner, bool* alreadyExisted = nullptr,
                                              QString* error = nullptr);

    ~NamedMutex(); // closes the handle, releasing ownership
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    const QString& name() const { return name_; }
    bool owned() const { return ownerFd_ >= 0; }

    // The folder holding the lock files.
    static QString folder();

private:
    NamedMutex() = default;
    QString name_;
    int lockFd_ = -1;
    int ownerFd_ = -1;
};

} // namespace tovik
