#pragma once
#include <QString>

namespace tovik {

// The working folder "@" holds the clear files; anyone who can write into
// the data folder could plant something under that name. It is used only
// when it is a real folder (not a link) owned by this user.

// Opens path itself, never through a link, when it is a real folder of this
// user: the descriptor (O_DIRECTORY, close-on-exec), else -1 and *why says
// what it is instead.
int OpenRealFolder(const QString& path, QString* why = nullptr);
bool IsRealFolderOfUser(const QString& path, QString* why = nullptr);
// Throws FileError naming the folder when it is not a real folder of this user.
void RequireRealFolder(const QString& path);

// Creates the working folder when missing (FileError with the system's
// reason when it cannot be). One that exists must be a real folder of this
// user, or FileError; its access is narrowed to the user, and whatever in it
// the game never makes there (links, pipes, devices, folders, files with a
// second name elsewhere) is removed, so that nothing read or written later
// goes through it.
void PrepareWorkFolder();

// Removes the real folder path of this user with everything in it. Never
// follows a link: a link inside goes, its target stays; a path that is a
// link, not a folder, or another user's is left as it is (false).
bool RemoveFolderTree(const QString& path);

} // namespace tovik
