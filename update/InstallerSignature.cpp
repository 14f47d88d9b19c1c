/*
 * Checks an installer file against a detached Ed25519 signature with OpenSSL. The public entry
 * rejects a wrong signature or key length and an unopenable or empty file, then maps the whole
 * file and hands its bytes to Verify. Verify builds a key from the raw 32 bytes and checks the
 * signature in one call; the unique_ptr deleters free the key and context on every return path.
 */
#include "update/InstallerSignature.h"

#include <QFile>

#include <openssl/evp.h>

#include <memory>

namespace horalux {

namespace {

constexpr qsizetype KeySize = 32;
constexpr qsizetype SignatureSize = 64;

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool Verify(const uchar* message, size_t length, const QByteArray& signature, const QByteArray& publicKey)
{
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const uchar*>(publicKey.constData()), KeySize));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    // A raw key OpenSSL refuses, or a context that could not be made, ends as a failed check
    // rather than a null dereference.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Ed25519 signs the message itself, in one pass.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const uchar*>(signature.constData()), SignatureSize,
                            message, length) == 1;
}

}  // namespace

bool InstallerSignatureHolds(const QString& file, const QByteArray& signature, const QByteArray& publicKey)
{
    // Checked first, so Verify may read exactly KeySize and SignatureSize bytes with no bounds of
    // its own.
    if (signature.size() != SignatureSize || publicKey.size() != KeySize)
        return false;
    QFile installer(file);
    if (!installer.open(QIODevice::ReadOnly))
        return false;
    if (installer.size() == 0)
        return false;  // nothing to start
    // Mapped rather than read: an installer of many megabytes is not copied into memory.
    const uchar* bytes = installer.map(0, installer.size());
    // The mapping belongs to installer, which is still open while Verify reads it.
    return bytes && Verify(bytes, static_cast<size_t>(installer.size()), signature, publicKey);
}

}  // namespace horalux
