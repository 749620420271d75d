#pragma once
#include <QByteArray>

#include <optional>

namespace tovik::signature {

// Ed25519 through OpenSSL. A public key is its 32 raw bytes; a private key
// is PKCS#8 PEM text; a signature is 64 raw bytes.

struct KeyPair {
    QByteArray privatePem;
    QByteArray publicKey;
};

std::optional<KeyPair> GenerateKeyPair();
// The public half of a private key; nullopt when the text is no Ed25519 key.
std::optional<QByteArray> PublicKeyOf(const QByteArray& privatePem);
std::optional<QByteArray> Sign(const QByteArray& privatePem, const QByteArray& message);
// False for a key or signature of the wrong length too.
bool Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

constexpr int PublicKeySize = 32;
constexpr int SignatureSize = 64;

} // namespace tovik::signature
