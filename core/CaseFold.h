#pragma once

#include <string>
#include <string_view>

namespace horalux {

// `text` (UTF-8) with every letter folded to one case, so that two names that differ only in
// letter case fold to the same bytes: Ärger and ärger, ΣΟΦΙΑ and σοφια, ПОЧТА and почта. The
// folding is Unicode's simple one (one character for one), over the Latin, Greek, Cyrillic,
// Armenian and Georgian letters and the full-width Latin ones; ß stays ß, and a letter written
// as a base and a combining accent stays apart from the same letter written as one character.
// Bytes that are no well-formed UTF-8 pass unchanged.
std::string FoldCase(std::string_view text);

}  // namespace horalux
