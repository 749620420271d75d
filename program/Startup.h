#pragma once

namespace tovik {

struct FilePair;

// The entry routine. Runs between InitInstanceMutex and FinalizeInstanceMutex
// (program/uCreateMutex.h) with the application object in place: refuses a
// second instance, opens the protected files into the working folder, applies
// the style, creates the data module, shows the splash window, creates the
// main window and runs the message loop, then tears down in order.
// Returns the process's exit code: 1 when the working folder is refused or a
// protected file or level archive cannot be opened (@ and the clear archive
// are removed first), 0 otherwise.
int ProgramMain();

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
