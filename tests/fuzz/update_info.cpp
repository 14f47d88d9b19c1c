// The version file the update check downloads, read as the update panel reads it.
#include "tests/fuzz/FuzzCheck.h"
#include "update/UpdateInfo.h"

#include <cstddef>
#include <cstdint>

using namespace horalux;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Carriage returns do not count, wherever they stand: "[da\rta]" is a marker too.
    const bool marker = QByteArray(body).replace('\r', QByteArray()).contains("[data]");
    // Each body is read for two running versions, so the checks that hand on or compare the
    // running version see more than one value.
    for (const QString thisVersion : {QStringLiteral("1.000"), QStringLiteral("1.300")}) {
        const std::optional<TUpdateInfo> info = ParseUpdateInfo(body, thisVersion);
        // A body without a marker always yields info; missing info is allowed only when a marker
        // stands in the body.
        if (!info) {
            FUZZ_CHECK(marker, "only a marker without two lines after it gives nothing");
            continue;
        }
        FUZZ_CHECK(info->ThisVersion == thisVersion, "the running version is handed on as it is");
        if (!marker)
            FUZZ_CHECK(info->NetVersion == thisVersion && info->NetVersionSize == "0",
                       "without a marker the running version is offered at size 0");
        FUZZ_CHECK(!info->NetVersion.contains(u'\n') && !info->NetVersion.contains(u'\r') &&
                       !info->NetVersionSize.contains(u'\n') && !info->NetVersionSize.contains(u'\r'),
                   "a version or size never spans lines");

        const std::optional<QString> shown = ShownVersion(info->NetVersion);
        FUZZ_CHECK(shown.has_value() == (info->NetVersion.size() >= 7), "a version of seven characters is shown");
        const std::optional<int> installed = InstalledNumber(info->ThisVersion);
        // InstalledNumber must accept every running version this loop hands in, "1.000" and
        // "1.300" alike.
        FUZZ_CHECK(installed.has_value(), "the running version always has its number");
        const std::optional<int> offered = OfferedNumber(info->NetVersion);
        // OfferedNumber may give nothing even for a version of seven characters. Only when it
        // gives a number must the shown text compare equal through InstalledNumber.
        if (offered) {
            FUZZ_CHECK(shown && *offered >= 0 && *offered <= 9999, "an offered number is four digits");
            // The label shows the same digits the comparison uses.
            FUZZ_CHECK(InstalledNumber(*shown) == offered, "the shown version compares as the offered one");
        }
    }
    // Every input returns 0; a broken property ends the run through the abort in FUZZ_CHECK
    // instead.
    return 0;
}
