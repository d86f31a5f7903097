#pragma once
// A table's property list, as the catalogue keeps it (its LvProp value; the
// layout is in readerlink/JetFormat.h): which of its columns are Required.
// Every length in the list is checked against the list before it is used; a
// list that does not hold together yields what was read before the fault.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "readerlink/TextDecoder.h"

namespace reader {

// The names of the columns whose "Required" property is Yes, in the order
// the list names them. Names are decoded with `text` (the file's text form).
std::vector<std::u16string> requiredColumns(std::span<const std::uint8_t> list, readerlink::TextDecoder& text);

}  // namespace reader
