/*
 * Wraps libsodium's Ed25519 detached signatures for updates: it verifies byte arrays and files,
 * and it creates key pairs, derives public keys and signs data for publishing. Each operation that
 * calls into the library first makes sure the library has been initialised. Keys and signatures
 * are decoded strictly to their exact byte lengths, so a malformed value fails before any
 * cryptography runs. The decoded secret-key buffers are zeroed after use.
 */
#include "update_signature.h"

#include <QFile>

#include <sodium.h>

#include <mutex>

namespace
{

bool sodiumReady()
{
    static std::once_flag once;
    static bool ready = false;
    // call_once runs the initialisation exactly once, even when several threads ask at the same
    // time. A failed sodium_init leaves ready false for the rest of the run, so every later call
    // returns false or empty.
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

// Strict base64 of exactly the expected length; anything else is empty.
QByteArray decodeExact(const QByteArray &base64, size_t length)
{
    // Whitespace around the text is trimmed, but any other non-base64 character stops the
    // decoding; the length check then refuses, for example, a 31- or 33-byte key.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || size_t(decoded.decoded.size()) != length)
        return QByteArray();
    return decoded.decoded;
}

bool verifyBytes(const unsigned char *data, qint64 size, const QString &signatureBase64,
                 const QByteArray &publicKeyBase64)
{
    if (!sodiumReady())
        return false;
    const QByteArray key = decodeExact(publicKeyBase64, crypto_sign_PUBLICKEYBYTES);
    const QByteArray signature = decodeExact(signatureBase64.toLatin1(), crypto_sign_BYTES);
    // Any bad input gives false; crypto_sign_verify_detached returns 0 only for a valid signature
    // of exactly these bytes by this key.
    if (key.isEmpty() || signature.isEmpty() || size < 0)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.constData()), data,
                                       static_cast<unsigned long long>(size),
                                       reinterpret_cast<const unsigned char *>(key.constData())) == 0;
}

} // namespace

bool IsUsablePublicKey(const QByteArray &publicKeyBase64)
{
    return !decodeExact(publicKeyBase64, crypto_sign_PUBLICKEYBYTES).isEmpty();
}

bool VerifySignature(const QByteArray &data, const QString &signatureBase64,
                     const QByteArray &publicKeyBase64)
{
    return verifyBytes(reinterpret_cast<const unsigned char *>(data.constData()), data.size(),
                       signatureBase64, publicKeyBase64);
}

bool VerifyFileSignature(const QString &filePath, const QString &signatureBase64,
                         const QByteArray &publicKeyBase64)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // An empty file cannot be mapped, so its zero bytes are verified from a one-byte static that
    // is never read.
    if (size == 0) {
        static const unsigned char nothing = 0;
        return verifyBytes(&nothing, 0, signatureBase64, publicKeyBase64);
    }
    // Mapped rather than read, so that a large archive costs no heap.
    const uchar *data = file.map(0, size);
    if (!data)
        return false;
    const bool ok = verifyBytes(data, size, signatureBase64, publicKeyBase64);
    // The mapping is released once verifyBytes has finished with it, before the result is
    // returned.
    file.unmap(const_cast<uchar *>(data));
    return ok;
}

UpdateKeyPair MakeUpdateKeyPair()
{
    if (!sodiumReady())
        return {};
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    // The keys are generated from random data; the libsodium secret key embeds the public key,
    // which is what lets PublicKeyOfSecret recover it.
    crypto_sign_keypair(pk, sk);
    UpdateKeyPair pair{QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toBase64(),
                       QByteArray(reinterpret_cast<const char *>(sk), sizeof sk).toBase64()};
    // Only the stack buffer is zeroed; the base64 secret in the returned pair is left for the
    // caller to handle.
    sodium_memzero(sk, sizeof sk);
    return pair;
}

QByteArray PublicKeyOfSecret(const QByteArray &secretKeyBase64)
{
    if (!sodiumReady())
        return QByteArray();
    QByteArray sk = decodeExact(secretKeyBase64, crypto_sign_SECRETKEYBYTES);
    if (sk.isEmpty())
        return QByteArray();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(pk, reinterpret_cast<const unsigned char *>(sk.constData()));
    sodium_memzero(sk.data(), size_t(sk.size()));
    return QByteArray(reinterpret_cast<const char *>(pk), sizeof pk).toBase64();
}

QByteArray SignUpdateBytes(const QByteArray &data, const QByteArray &secretKeyBase64)
{
    if (!sodiumReady())
        return QByteArray();
    QByteArray sk = decodeExact(secretKeyBase64, crypto_sign_SECRETKEYBYTES);
    if (sk.isEmpty())
        return QByteArray();
    unsigned char signature[crypto_sign_BYTES];
    // The null length output skips reporting the size, which is always crypto_sign_BYTES for a
    // detached signature.
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(data.constData()),
                         static_cast<unsigned long long>(data.size()),
                         reinterpret_cast<const unsigned char *>(sk.constData()));
    sodium_memzero(sk.data(), size_t(sk.size()));
    return QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64();
}
