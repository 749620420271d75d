#pragma once
#include <QByteArray>
#include <QString>

class QFile;

namespace tovik {

// Opens file (its fileName set) for reading, as a regular file only, and
// never waits: a pipe, a device or a folder under that name is refused at
// once (opening a pipe with no writer would hang the game). On failure
// returns false with *reason the system's words or "Not a regular file".
bool OpenRegularFile(QFile& file, QString* reason);

// The descriptor form (read only, close-on-exec); -1 with *reason on failure.
int OpenRegularFileFd(const QString& path, QString* reason);

// Reads the whole of a regular file of at most maxBytes. Throws FileError
// naming the path and the reason ("File too large" beyond maxBytes).
QByteArray ReadRegularFile(const QString& path, qint64 maxBytes);

} // namespace tovik
