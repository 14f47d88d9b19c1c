#pragma once

#include <QByteArray>
#include <QString>

// Where updates come from, and what makes them trusted.
namespace horalux::UpdateSource {

// The environment variable that points the program at another update server (a test server, a
// mirror): its base address, "https://host[:port]".
inline constexpr const char* ServerVariable = "HORALUX_UPDATE_SERVER";

// The maker's update server, or the one the environment names.
QString Server();
QString VersionFile();         // "/update.ini": the newest version and its installer's size
QString Installer();           // "/horalux-setup.run"
QString InstallerSignature();  // "/horalux-setup.run.sig": 64 raw bytes, Ed25519

// Whether the system's word that it is offline counts: a server the environment names may be near
// (a mirror, a test server), so it is always asked.
bool ServerIsNamed();

// The key that signs the maker's installers (raw, 32 bytes), set when the program is built; empty
// in a build that was given none, which then starts no installer at all.
QByteArray BuiltInKey();

// What a test build trusts besides: the key (64 hex digits) and a certificate authority (a PEM
// file) that its tests made for a server of their own.
inline constexpr const char* TestKeyVariable = "HORALUX_UPDATE_TEST_KEY";
inline constexpr const char* TestAuthorityVariable = "HORALUX_UPDATE_CA";
QByteArray TestKey();
QString TestAuthorityFile();

}  // namespace horalux::UpdateSource
