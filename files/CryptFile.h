#pragma once
#include <QByteArray>
#include <QString>

#include "files/FreshFile.h"

namespace tovik {

// The 16-byte RC4 key of a passphrase: SHA-1 over the first Length(passphrase)
// bytes of its UTF-16LE form; a 40-bit key (the first 5 digest bytes) followed
// by 11 zero bytes of salt. The shipped files depend on exactly this.
QByteArray DeriveKey(const QString& passphrase);

// Streams source through RC4 into target, 512 bytes at a time. The target is
// made afresh (CreateFreshFile: never written through a link); when a step
// fails, the part written is removed and FileError names the reason.
// Encrypting and decrypting are the same transformation; the flag is kept for
// the callers' sake.
void CryptFile(const QString& source, const QString& target, const QString& passphrase, bool encrypt);

} // namespace tovik
