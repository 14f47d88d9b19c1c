#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace horalux {

// What the version file on the maker's server says, beside the version that runs here.
struct TUpdateInfo {
    // The running program's version as the version label shows it: "1.300" for 1.3.0.0.
    QString ThisVersion;
    // The version the server offers, four single digits with dots: "2.0.1.3".
    QString NetVersion;
    // The installer's size in kilobytes as the server states it; "0" when the answer held no
    // usable information.
    QString NetVersionSize;
};

// Reads the version file "/update.ini". Only text ended by a line feed forms a line, and carriage
// returns do not count. The first line that holds "[data]" anywhere is the marker; the line after
// it carries the version from its ninth character, the next one the size from its sixth (the
// characters before are a key and its equals sign). Without a marker the answer offers the running
// version at size "0". A marker not followed by two lines gives nothing.
std::optional<TUpdateInfo> ParseUpdateInfo(const QByteArray& body, const QString& thisVersion);

// The offered version in the style of the version label: "2.0.1.3" as "2.013". Nothing when the
// text is too short to hold four parts.
std::optional<QString> ShownVersion(const QString& netVersion);

// The numbers the versions are compared by: the digits of "1.300" (1300) and of "2.0.1.3" (2013).
// Nothing when the digits are not there. Versions with a part of two digits are not supported.
std::optional<int> InstalledNumber(const QString& thisVersion);
std::optional<int> OfferedNumber(const QString& netVersion);

// The most a download of the installer may bring: the size the version file names (in kilobytes)
// and a little more, since that figure may be rounded; without a usable figure, a size no
// installer comes near. No figure lifts it above that.
inline constexpr qint64 LargestInstaller = 256 * 1024 * 1024;
qint64 InstallerSizeLimit(const QString& netVersionSize);

}  // namespace horalux
