#pragma once

#include "core/RegistryStore.h"

#include <functional>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The text backup of a key and everything below it. It reads like this:
//
//   Horalux store backup 1
//
//   [\Software\Brenvik\Horalux\Tasks\Arzt]
//   "Text"="Rezept abholen\num 9 Uhr"
//   "Type"=int:1
//   "NextExec"=hex:0000000050a4e640 ; 2026-12-14 12:00:00.000
//
// A section line names a key by its full path; a key whose path holds a control character or a
// byte that is not UTF-8 is written quoted instead, as ["\\Software\\..."]. Value names and
// strings are quoted with the escapes \\ \" \n \r \t \xHH. Integers are decimal; binary data,
// date-times included, is hex, so every value comes back bit for bit. Blank lines and lines
// starting with ';' are ignored, and so is a "; ..." comment after a value. Keys and values
// beyond StoreLimits are refused as the store would refuse them.
namespace horalux::tool {

inline constexpr std::string_view BackupHeader = "Horalux store backup 1";

struct BackupKey {
    std::string path;  // absolute, e.g. "\Software\Brenvik\Horalux\Tasks\Arzt"
    std::vector<StoreValue> values;
};

// A backup file that cannot be read; the message starts with the line number.
class BackupFormatError : public std::runtime_error {
public:
    BackupFormatError(int line, const std::string& reason);
    int line() const { return line_; }

private:
    int line_;
};

// What a backup holds, handed on in the order of the file as it is read: a key, then its values.
struct BackupSink {
    std::function<void(const std::string& path)> key;
    std::function<void(const StoreValue& value)> value;
    // Why a key must not be taken, which ends the reading at its line; empty when it may be.
    // Without it every key is taken.
    std::function<std::string(const std::string& path)> refused;
};

std::string FormatBackup(const std::vector<BackupKey>& keys);
// Reads a backup line by line, never holding more than one line, and throws BackupFormatError at
// the first line it cannot take: first its header, of which no more is read than the header
// line can fill, then the rest, handed on to `sink`.
void ReadBackupHeader(std::istream& in);
void ReadBackupBody(std::istream& in, const BackupSink& sink);
// Reads a whole backup or throws BackupFormatError: a file is either taken entirely or not at all.
std::vector<BackupKey> ParseBackup(std::string_view text);

// The key and every key below it with their values, parents before children, names in the
// store's order; nothing when the key does not exist.
std::optional<std::vector<BackupKey>> ReadSubtree(std::string_view path);
// Creates every key of the backup and writes its values over those already there, all in one
// transaction: the store takes the whole backup, or nothing of it.
void WriteKeys(const std::vector<BackupKey>& keys);
// WriteKeys for a backup as it is read: whatever error ends the reading, BackupFormatError
// included, leaves the store as it was. A task title the reminder cannot be handed
// (RefusedTaskTitle) is a BackupFormatError.
void ImportBackup(std::istream& in);

}  // namespace horalux::tool
