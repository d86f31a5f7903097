#pragma once
// The names by which error messages call the kinds of automation values.

#include <string>

#include "platform/automation/Variant.h"

namespace db {

// "Smallint", "OleStr", ... for the kind codes 0 to 20 ("$0F" for 15); "$"
// with the low 12 bits as four upper-case hexadecimal digits for other codes
// ("$0024"); "Array " in front for an array, and "ByRef " in front of that
// for a value by reference ("ByRef Array Byte").
std::string variantKindName(platform::VARTYPE kind);

}  // namespace db
