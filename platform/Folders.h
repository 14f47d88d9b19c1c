#pragma once

#include <QString>

#include <filesystem>

// Where the programs keep their things, by the XDG rules of the desktop.
namespace horalux::Folders {

// The program folder, ending in "/": the folder of the running program file.
QString ProgramFolder();

// "$XDG_CONFIG_HOME/Brenvik/Horalux/registry.db", the one store of this user.
std::filesystem::path StoreFile();

// "$XDG_DATA_HOME/Brenvik Software/Horalux/", ending in "/". Not created here.
QString AppDataFolder();

// "$XDG_RUNTIME_DIR/horalux" (without it "$XDG_CACHE_HOME/horalux/runtime-<host name>"), created
// with mode 0700. A folder found
// open to others is closed to them and cleared of what they own in it. Returns an empty string and
// sets `error` when the folder cannot be made private to this user: a folder that another user
// could write to, or whose entries are theirs, must never carry our lock or our message socket.
QString RuntimeFolder(QString* error = nullptr);

}  // namespace horalux::Folders
