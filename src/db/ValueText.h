#pragma once
// The text of an automation value, as the grid shows it and the export
// writes it: a byte string in the code page, nothing quoted or escaped.

#include <string>

#include "platform/Variant.h"

namespace db {

// The cell text of a field value: empty for Null (also behind by-reference
// links to values), otherwise valueToText. Raises what valueToText raises.
std::string fieldValueToCellText(const platform::Variant& value);

// The text of a value by its kind; a Null value is an error. Raises
// EVariantTypeCastError, EVariantOverflowError or EVariantError with the
// message for the failure (see ConversionError.h).
std::string valueToText(const platform::Variant& value);

}  // namespace db
