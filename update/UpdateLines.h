#pragma once

#include <QByteArray>

// What horalux-update tells the program that started it, a line each on its standard output.
namespace horalux::UpdateLines {

// A check: "version V" and "size S" (the version file's two values, as it has them), then
// "checked"; or "offline" when the system says so and the check was to be left then.
inline const QByteArray Version = "version";
inline const QByteArray Size = "size";
inline const QByteArray Checked = "checked";
inline const QByteArray Offline = "offline";
// A download: "progress RECEIVED ANNOUNCED" (bytes; 0 when nothing was announced) as it goes,
// "verifying" once the file is there and its signature is asked for, then "verified" when the
// file is signed by the key; else "unwritable" when the file could not even be made (there is
// none), or "failed" (the file has been removed).
inline const QByteArray Progress = "progress";
inline const QByteArray Verifying = "verifying";
inline const QByteArray Verified = "verified";
inline const QByteArray Unwritable = "unwritable";
// Either: no usable answer.
inline const QByteArray Failed = "failed";

}  // namespace horalux::UpdateLines
