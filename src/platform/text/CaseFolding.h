#pragma once
// Unicode simple case folding of UTF-16 text, the same as Qt's
// QString::toCaseFolded (the table is generated from Qt's at build time by
// tools/mkcasefold), without Qt: names compared without regard to case.

#include <string>
#include <string_view>

namespace platform {

// The text with each character's case folded; an unpaired surrogate stays.
std::u16string foldCase(std::u16string_view text);

}  // namespace platform
