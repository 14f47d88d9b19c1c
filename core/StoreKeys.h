#pragma once

#include "core/AppSettings.h"
#include "core/SingleTaskRecord.h"
#include "core/TaskRecord.h"

#include <string>
#include <string_view>

// Every key path of the store in one place, and with its records every value name. Paths are
// written as both programs pass them to the store: absolute, with a leading backslash.
namespace horalux::keys {

inline constexpr std::string_view Root = "\\Software\\Brenvik\\Horalux";
inline constexpr std::string_view Single = "\\Software\\Brenvik\\Horalux\\Single";
inline constexpr std::string_view Tasks = "\\Software\\Brenvik\\Horalux\\Tasks";

inline std::string TaskKey(std::string_view title)
{
    std::string path(Tasks);
    path += '\\';
    path += title;
    return path;
}

}  // namespace horalux::keys
