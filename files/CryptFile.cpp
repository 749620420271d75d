#include "files/CryptFile.h"

#include "files/Rc4.h"
#include "files/RegularFile.h"

#include <QCryptographicHash>
#include <QFile>

#include <unistd.h>
#include <vector>

namespace tovik {

QByteArray DeriveKey(const QString& passphrase)
{
    // As many bytes of the UTF-16LE text as it has characters.
    QByteArray utf16;
    utf16.reserve(passphrase.size() * 2);
    for (QChar c : passphrase) {
        utf16.append(static_cast<char>(c.unicode() & 0xFF));
        utf16.append(static_cast<char>(c.unicode() >> 8));
    }
    utf16.truncate(passphrase.size());
    const QByteArray digest = QCryptographicHash::hash(utf16, QCryptographicHash::Sha1);
    QByteArray key = digest.left(5);
    key.append(QByteArray(11, '\0'));
    return key;
}

void CryptFile(const QString& source, const QString& target, const QString& passphrase, bool encrypt)
{
    Q_UNUSED(encrypt); // RC4 is its own inverse
    const QByteArray key = DeriveKey(passphrase);
    Rc4 rc4(reinterpret_cast<const std::uint8_t*>(key.constData()), static_cast<std::size_t>(key.size()));

    // A pipe or device under the name is refused at once, never waited on.
    QFile in(source);
    QString reason;
    if (!OpenRegularFile(in, &reason))
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(source, reason).toStdString());
    const int out = CreateFreshFile(target);
    try {
        // Blocks of 512 bytes are gathered into one write of many: a system
        // call per block would double the time of a large file.
        constexpr qint64 kBlock = 512, kGather = 128 * kBlock;
        std::vector<char> buffer(kGather);
        qint64 filled = 0;
        while (in.pos() < in.size()) {
            char* block = buffer.data() + filled;
            const qint64 got = in.read(block, kBlock);
            if (got <= 0)
                throw FileError(QStringLiteral("Read error on \"%1\". %2").arg(source, in.errorString()).toStdString());
            rc4.apply(reinterpret_cast<std::uint8_t*>(block), static_cast<std::size_t>(got));
            filled += got;
            if (filled > kGather - kBlock) {
                WriteAll(out, buffer.data(), filled, target);
                filled = 0;
            }
        }
        WriteAll(out, buffer.data(), filled, target);
    } catch (...) {
        ::close(out);
        RemovePartialFile(target);
        throw;
    }
    try {
        CloseFile(out, target);
    } catch (...) {
        RemovePartialFile(target);
        throw;
    }
}

} // namespace tovik
