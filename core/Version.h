#pragma once

#include <string>

namespace horalux {

// The version as the program shows and compares it: major "." then minor, release and build run
// together (1.3.0.0 gives "1.300", 2.10.0.5 gives "2.1005").
std::string VersionText(int major, int minor, int release, int build);

}  // namespace horalux
