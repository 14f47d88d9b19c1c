#include "core/StoreLocation.h"

namespace horalux {

std::optional<std::filesystem::path> UserDatabaseFile(const char* xdgConfigHome, const char* home)
{
    std::filesystem::path config;
    // A relative XDG_CONFIG_HOME is to be ignored: it would name a different folder in every
    // working directory.
    if (xdgConfigHome && std::filesystem::path(xdgConfigHome).is_absolute())
        config = xdgConfigHome;
    else if (home && *home)
        config = std::filesystem::path(home) / ".config";
    else
        return std::nullopt;
    return (config / "Brenvik" / "Horalux" / "registry.db").lexically_normal();
}

}  // namespace horalux
