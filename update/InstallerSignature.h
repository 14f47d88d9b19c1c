#pragma once

#include <QByteArray>
#include <QString>

namespace horalux {

// Whether `signature` (64 bytes, Ed25519) signs exactly the bytes of `file`, by the raw 32-byte
// `publicKey`. Anything else, an empty key included, is no.
bool InstallerSignatureHolds(const QString& file, const QByteArray& signature, const QByteArray& publicKey);

}  // namespace horalux
