#pragma once
// Names compared without regard to case, as the engine finds its tables,
// fields and members.

#include <string>
#include <string_view>

namespace jet {

// The name with case folded (Unicode simple case folding).
std::u16string foldCase(std::u16string_view name);
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace jet
