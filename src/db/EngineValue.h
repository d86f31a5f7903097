#pragma once
// The numbers and truth values that the program reads from the engine
// (counts, flag words, the end-of-records mark).

#include <cstdint>

#include "platform/automation/Variant.h"

namespace db {

// An integer of any width, a Boolean, or a real number without fraction;
// any other kind raises the type-mismatch error of its kind.
std::int64_t engineInteger(const platform::Variant& value);
bool engineBoolean(const platform::Variant& value);

}  // namespace db
