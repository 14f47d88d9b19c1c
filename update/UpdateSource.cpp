#include "UpdateSource.h"

#include "UpdateKey.h"
#include "WebAddresses.h"

#include <QNetworkInformation>

namespace horalux::UpdateSource {

namespace {

QByteArray FromHex(const QByteArray& hex)
{
    const QByteArray key = QByteArray::fromHex(hex);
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

bool MayReachServer()
{
    if (qEnvironmentVariableIsSet(ServerVariable))
        return true;
    // Where the system cannot tell, it is tried.
    if (!QNetworkInformation::instance() &&
        !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return true;
    const QNetworkInformation::Reachability reachability = QNetworkInformation::instance()->reachability();
    return reachability == QNetworkInformation::Reachability::Online ||
           reachability == QNetworkInformation::Reachability::Unknown;
}

QByteArray BuiltInKey()
{
    return FromHex(BuiltInUpdateKey);
}

QByteArray TestKey()
{
    return FromHex(qgetenv(TestKeyVariable));
}

QList<QSslCertificate> TestAuthorities()
{
    const QString file = qEnvironmentVariable(TestAuthorityVariable);
    return file.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(file);
}

}  // namespace horalux::UpdateSource
