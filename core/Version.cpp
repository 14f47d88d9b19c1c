/*
 * Builds the shown version text by concatenating the four numbers in decimal.
 */
#include "core/Version.h"

namespace horalux {

std::string VersionText(int major, int minor, int release, int build)
{
    return std::to_string(major) + "." + std::to_string(minor) + std::to_string(release) +
           std::to_string(build);
}

}  // namespace horalux
