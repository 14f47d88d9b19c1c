#pragma once

#include <filesystem>
#include <optional>

namespace horalux {

// The store database of the user: $XDG_CONFIG_HOME/Brenvik/Horalux/registry.db, with
// XDG_CONFIG_HOME falling back to $HOME/.config when it is unset, empty or not absolute.
// Takes the two variables (null when unset) so it can be tried without changing the
// environment; nothing when neither gives a folder.
std::optional<std::filesystem::path> UserDatabaseFile(const char* xdgConfigHome, const char* home);

}  // namespace horalux
