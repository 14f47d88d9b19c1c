/*
 * Derives every update address from one base (the environment's server variable, or the built-in
 * host) and decodes 32-byte signing keys from hex.
 */
#include "update/UpdateSource.h"

#include "platform/WebAddresses.h"
#include "update/UpdateKey.h"

namespace horalux::UpdateSource {

namespace {

QByteArray FromHex(const QByteArray& hex)
{
    const QByteArray key = QByteArray::fromHex(hex);
    // fromHex skips characters it cannot read, so the round trip back to lower-case hex turns down
    // stray or odd input; anything but 64 hex digits gives an empty key.
    return key.size() == 32 && key.toHex() == hex.toLower() ? key : QByteArray();
}

}  // namespace

QString Server()
{
    const QString chosen = qEnvironmentVariable(ServerVariable);
    return chosen.isEmpty() ? QString("https://%1").arg(WebAddresses::GermanHost) : chosen;
}

QString VersionFile()
{
    return Server() + "/update.ini";
}

QString Installer()
{
    return Server() + "/horalux-setup.run";
}

QString InstallerSignature()
{
    return Installer() + ".sig";
}

bool ServerIsNamed()
{
    // A variable that is set but empty counts as named here, while Server falls back to the
    // built-in host.
    return qEnvironmentVariableIsSet(ServerVariable);
}

QByteArray BuiltInKey()
{
    return FromHex(BuiltInUpdateKey);
}

QByteArray TestKey()
{
    return FromHex(qgetenv(TestKeyVariable));
}

QString TestAuthorityFile()
{
    return qEnvironmentVariable(TestAuthorityVariable);
}

}  // namespace horalux::UpdateSource
