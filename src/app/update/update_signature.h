#pragma once

#include <QByteArray>
#include <QString>

// Update files are signed with Ed25519 (libsodium): the signature covers the file's bytes exactly
// as they are downloaded. Keys and signatures travel as base64 text.

// True when the text is the base64 form of a 32-byte public key.
bool IsUsablePublicKey(const QByteArray &publicKeyBase64);

// True only when the file exists and the signature is a valid signature of its bytes by that key;
// a missing or malformed signature or key is false.
bool VerifyFileSignature(const QString &filePath, const QString &signatureBase64,
                         const QByteArray &publicKeyBase64);
bool VerifySignature(const QByteArray &data, const QString &signatureBase64,
                     const QByteArray &publicKeyBase64);

// For publishing (the tarsel-sign tool and tests).
struct UpdateKeyPair {
    QByteArray publicKeyBase64;
    QByteArray secretKeyBase64; // keep this out of the repository and off the site
};
UpdateKeyPair MakeUpdateKeyPair();
// The public key belonging to a secret key; empty when the secret key is malformed.
QByteArray PublicKeyOfSecret(const QByteArray &secretKeyBase64);
// The base64 signature of data; empty when the secret key is malformed.
QByteArray SignUpdateBytes(const QByteArray &data, const QByteArray &secretKeyBase64);
