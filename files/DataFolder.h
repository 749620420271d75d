#pragma once
#include <QString>

namespace tovik {

struct FilePair;

// The folder of the protected files and of the working folder "@": the
// executable's folder, or TOVIK_DATA_DIR when set. Fixed by the first call.
QString DataFolder();
// DataFolder() + "/@".
QString WorkFolder();
// Tests point a process at a fixture folder before anything asks.
void SetDataFolderForTesting(const QString& folder);

// Shut-down steps the main window's destruction runs: protect @/Tovik.dat and
// @/AllSets.mdb back into Tovik.ini and Sets.dll (each only if present), then
// remove the working folder. Each protected file is replaced atomically (a
// temporary file beside it, made afresh rather than written through whatever
// lay there, then a rename), so a crash mid-write keeps the previous one
// whole. A clear file that is a link is not taken. ProtectFilesBack throws
// FileError. RemoveWorkFolder removes @ only when it is a real folder of
// the user, and never follows a link inside it.
void ProtectFilesBack();
void RemoveWorkFolder();
// One pair of that: protects @/<clearName> into <protectedName> in the data
// folder, atomically; nothing when the clear file is missing.
void ProtectBack(const FilePair& pair);

} // namespace tovik
