#pragma once
// Conversions of automation values that the program's code applies where it
// expects a number, a truth value or a text from the engine.

#include <cstdint>
#include <string>

#include "platform/Variant.h"

namespace platform {

// An integer of any width, a Boolean, or a real number without fraction;
// anything else raises the conversion error of its kind.
std::int64_t variantToInt64(const Variant& v);
bool variantToBool(const Variant& v);
// A string in the code page (whole length); any other kind raises the
// conversion error.
std::string variantToAnsi(const Variant& v);

}  // namespace platform
