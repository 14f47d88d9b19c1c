/*
 * Checks that InstallerSignatureHolds accepts a signature only over the exact bytes of the file on
 * disk and only with the key that made it. SigningKey makes a fresh Ed25519 key pair for each
 * object, so the signer, the stranger and the key handed to the check all belong to this run.
 * Write puts each variant of the installer into a temporary folder, and a table pairs file,
 * signature and key with the expected answer. Each row is checked in turn, and its name is
 * reported when it fails.
 */
#include "tests/support/TempFolder.h"
#include "update/InstallerSignature.h"

#include <QFile>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <memory>

using namespace horalux;

namespace {

// A key pair of the test's own, made afresh for each run.
class SigningKey {
public:
    // EVP_PKEY_Q_keygen generates a new key on each call, so two SigningKey objects never share a
    // key; the unique_ptr frees it with EVP_PKEY_free.
    SigningKey() : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free) {}

    QByteArray PublicKey() const
    {
        // A raw Ed25519 public key is 32 bytes; `size` tells OpenSSL how much room there is and
        // comes back as the length written.
        QByteArray raw(32, '\0');
        size_t size = raw.size();
        EVP_PKEY_get_raw_public_key(key_.get(), reinterpret_cast<unsigned char*>(raw.data()), &size);
        return raw;
    }

    QByteArray Sign(const QByteArray& data) const
    {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        // An Ed25519 signature is always 64 bytes, so the buffer is sized up front.
        QByteArray signature(64, '\0');
        size_t size = signature.size();
        // No digest is given because Ed25519 signs the whole message in one EVP_DigestSign call
        // rather than hashing it piece by piece.
        EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get());
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(data.constData()), data.size());
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

// The QFile closes when it goes out of scope, so the data is on disk before the path is returned
// and checked. A failed open is recorded as a test failure, but the path is still returned.
QString Write(const TempFolder& folder, const char* name, const QByteArray& data)
{
    const QString path = QString::fromStdString((folder / name).string());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return path;
}

}  // namespace

TEST(InstallerSignature, HoldsOnlyForTheSignedBytesAndTheRightKey)
{
    TempFolder folder;
    const SigningKey maker, stranger;
    QByteArray installer(3 * 1024 * 1024 + 7, 'i');  // several megabytes, mapped rather than read
    // One differing byte keeps the file from being a single repeated character.
    installer[12345] = 'x';
    const QByteArray signature = maker.Sign(installer);
    const QString file = Write(folder, "horalux-setup.run", installer);

    QByteArray changed = installer;
    // Flips the lowest bit of the middle byte (index 1572867 of 3145735), so the file keeps its
    // length but no longer matches the signature.
    changed[changed.size() / 2] = changed[changed.size() / 2] ^ 1;
    QByteArray otherSignature = signature;
    otherSignature[0] = otherSignature[0] ^ 1;

    struct Case {
        const char* name;
        QString file;
        QByteArray signature;
        QByteArray key;
        bool holds;
    };
    // Every row but the first must be refused. Note the last row: even a valid signature over zero
    // bytes does not make an empty file acceptable.
    const Case cases[] = {
        {"signed and unchanged", file, signature, maker.PublicKey(), true},
        {"one byte changed", Write(folder, "changed", changed), signature, maker.PublicKey(), false},
        {"one byte more", Write(folder, "longer", installer + 'x'), signature, maker.PublicKey(), false},
        {"a signature changed", file, otherSignature, maker.PublicKey(), false},
        {"signed by another key", file, stranger.Sign(installer), maker.PublicKey(), false},
        {"a short signature", file, signature.left(63), maker.PublicKey(), false},
        {"no signature", file, QByteArray(), maker.PublicKey(), false},
        {"a build without a key", file, signature, QByteArray(), false},
        {"no file", QString::fromStdString((folder / "missing").string()), signature, maker.PublicKey(), false},
        {"an empty file", Write(folder, "empty", QByteArray()), maker.Sign(QByteArray()), maker.PublicKey(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstallerSignatureHolds(c.file, c.signature, c.key), c.holds) << c.name;
}
