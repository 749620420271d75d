#pragma once
#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace tovik {

// A source that cannot be opened or a target that cannot be written.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The 16-byte RC4 key of a passphrase: SHA-1 over the first Length(passphrase)
// bytes of its UTF-16LE form; a 40-bit key (the first 5 digest bytes) followed
// by 11 zero bytes of salt. The shipped files depend on exactly this.
QByteArray DeriveKey(const QString& passphrase);

// Streams source through RC4 into target (replaced), 512 bytes at a time.
// Encrypting and decrypting are the same transformation; the flag is kept for
// the callers' sake. Throws FileError.
void CryptFile(const QString& source, const QString& target, const QString& passphrase, bool encrypt);

} // namespace tovik
