#pragma once
// A table's property list, as the catalogue keeps it (its LvProp value; the
// layout is in readerlink/JetFormat.h): the properties of the table itself
// (its block of kind 0) and of each of its columns (the other blocks, named
// by the column). Every length in the list is checked against the
// list before it is used; a list that does not hold together yields what
// was read before the fault, and says what it was.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "readerlink/Reader.h"
#include "readerlink/TextDecoder.h"

namespace reader {

struct PropertyLists {
    // The table's own properties, in the order the list gives them.
    std::vector<readerlink::Property> table;
    struct Object {
        std::u16string name;
        std::vector<readerlink::Property> properties;
    };
    // The columns' properties, in the order the list names the columns.
    std::vector<Object> columns;
    // Empty when the list was read whole; else what did not hold together
    // (what came before it is given).
    std::string damage;
};

// Reads the list. Texts (names, and the values of the text kinds) are
// decoded with `text` (the file's text form); an empty list has nothing.
PropertyLists readPropertyLists(std::span<const std::uint8_t> list, readerlink::TextDecoder& text);

// The names of the columns whose "Required" property is Yes, in the order
// the list names them.
std::vector<std::u16string> requiredColumns(std::span<const std::uint8_t> list, readerlink::TextDecoder& text);

}  // namespace reader
