/*
 * Makes Ed25519 key pairs, signs messages and verifies signatures through OpenSSL, with keys and
 * signatures passed in and out as plain byte arrays. Private keys enter through one PEM reader
 * that refuses other key types, so the fixed sizes used afterwards hold. Each OpenSSL object sits
 * in a unique_ptr from the moment it is made, so an early return frees it. Nothing is kept between
 * calls; a failure comes back as nullopt or false, without a reason.
 */
#include "update/Signature.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace tovik::signature {

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct PkeyCtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey readPrivate(const QByteArray& pem)
{
    // The BIO reads straight from pem's memory without copying it, so pem has to outlive it; both
    // last to the end of this call.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    if (!bio)
        return {};
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // PEM can hold an RSA or EC key just as well. Such a key would not fit the 32 and 64 byte
    // buffers used later, so it is turned away here.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return {};
    return key;
}

std::optional<QByteArray> rawPublic(EVP_PKEY* key)
{
    QByteArray raw(PublicKeySize, '\0');
    // len goes in as the room in the buffer and comes back as the bytes written; both must be 32.
    size_t len = static_cast<size_t>(raw.size());
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(raw.data()), &len) != 1
        || len != static_cast<size_t>(PublicKeySize))
        return std::nullopt;
    return raw;
}

} // namespace

std::optional<KeyPair> GenerateKeyPair()
{
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY* made = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1)
        return std::nullopt;
    Pkey key(made);

    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    char* data = nullptr;
    // data points into the BIO's own memory, so the text is copied into the pair before the BIO
    // goes.
    const long len = BIO_get_mem_data(bio.get(), &data);
    KeyPair pair;
    pair.privatePem = QByteArray(data, static_cast<qsizetype>(len));
    const auto pub = rawPublic(key.get());
    if (!pub)
        return std::nullopt;
    pair.publicKey = *pub;
    return pair;
}

std::optional<QByteArray> PublicKeyOf(const QByteArray& privatePem)
{
    const Pkey key = readPrivate(privatePem);
    if (!key)
        return std::nullopt;
    return rawPublic(key.get());
}

std::optional<QByteArray> Sign(const QByteArray& privatePem, const QByteArray& message)
{
    const Pkey key = readPrivate(privatePem);
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> md(EVP_MD_CTX_new());
    // The digest stays null because Ed25519 does its own hashing; naming one makes the init fail.
    if (!key || !md || EVP_DigestSignInit(md.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return std::nullopt;
    QByteArray sig(SignatureSize, '\0');
    size_t len = static_cast<size_t>(sig.size());
    if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &len,
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<size_t>(message.size())) != 1
        || len != static_cast<size_t>(SignatureSize))
        return std::nullopt;
    return sig;
}

bool Verify(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    if (publicKey.size() != PublicKeySize || signature.size() != SignatureSize)
        return false;
    Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                         reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                         static_cast<size_t>(publicKey.size())));
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> md(EVP_MD_CTX_new());
    if (!key || !md || EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // The call answers 1 for a match, 0 for a mismatch and may go negative on an error, so only a
    // comparison with 1 will do.
    return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            static_cast<size_t>(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            static_cast<size_t>(message.size()))
        == 1;
}

} // namespace tovik::signature
