#pragma once

#include "core/DateTime.h"
#include "core/RegistryStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the store tool turns command-line text into value data and value data into text. Every
// parser takes the whole text or nothing: no blanks, no trailing characters.
namespace horalux::tool {

// Decimal, optional leading minus, within 32 bits.
std::optional<std::int32_t> ParseInt32(std::string_view text);
// 0, 1, true, false (any letter case).
std::optional<bool> ParseBool(std::string_view text);
// Local time as ParseDateTime reads it ("2026-12-14T12:00:00.250"), or a number of days
// ("46369.5", "0"). Only moments that can be shown as a date again are taken.
std::optional<TDateTime> ParseDateTimeData(std::string_view text);
// Hex digits of either case, two per byte.
std::optional<std::string> ParseHex(std::string_view text);
std::string ToHex(std::string_view bytes);

// The 8 bytes the store keeps a date-time as (the little-endian bits of the double).
std::string DateTimeBytes(TDateTime value);
// The date-time an 8-byte binary holds, when it is a moment in the years 1 to 9999; anything
// else (another length, NaN, far out of range) is shown as plain bytes.
std::optional<TDateTime> ReadableDateTime(std::string_view bytes);

// Text on one line: backslash, control characters (C1 ones too) and every byte that is not part
// of well-formed UTF-8 become escapes (\\ \n \r \t \xHH), and so does the double quote when
// `quote` is set. Other characters stay as they are.
std::string EscapeText(std::string_view text, bool quote = false);
// A key path on one line: escaped as EscapeText does, but the separating backslashes left alone.
std::string DisplayPath(std::string_view path);

// "TYPE<tab>VALUE" as `query` prints a value: string, int, datetime or binary. Throws
// StoreError for a value of a kind the store does not define.
std::string DisplayValue(const StoreValue& value);

// A path the store accepts: not empty and without empty names between the backslashes.
bool IsValidKeyPath(std::string_view path);

// Why a key at `path` must not be written: it is a task, or lies below one, whose title the
// reminder's command line cannot carry exactly (a double quote, a control character, a byte that
// is not UTF-8), so that the task's reminder would show, and act on, another task or none. Empty
// when nothing speaks against it.
std::string RefusedTaskTitle(std::string_view path);

// The store's own order of names: ASCII letters without regard to case.
bool LessNoCase(std::string_view a, std::string_view b);

}  // namespace horalux::tool
