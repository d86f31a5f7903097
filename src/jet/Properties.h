#pragma once
// The Properties collection of the engine's design objects (a table
// definition, its fields): each Property with its Name, Value and Type (DAO's
// number of the value's data type), found by position or by name without
// regard to case. A name that is none of them fails as DAO fails
// (PropertyNotFound, 3270). The list holds the object's own members first
// (Name, Type, ...), then the properties of the catalogue's property list
// that are not among them (Description, Caption, Format, InputMask, ...).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jet/DatabaseState.h"
#include "platform/automation/Variant.h"

namespace jet {

struct PropertyItem {
    std::u16string name;
    platform::Variant value;
    std::int16_t type = 0;  // DAO's data type number (dbText 10, dbBoolean 1, ...)
};

// The value of a property of the catalogue's list, as the engine gives it:
// a text for Text and Memo, a Yes/No as a Boolean, numbers, dates and
// currency in their automation kinds, a Replication ID as its text, other
// bytes as a byte array; an integer kept in more bytes than its kind has in
// its kind when it fits (else in the width kept); Null when the bytes are
// not of a size the kind can have.
platform::Variant propertyValue(const readerlink::Property& property);

// The property of the list named `name` (without regard to case), or null.
const readerlink::Property* findProperty(const std::vector<readerlink::Property>& list, std::u16string_view name);
// The text of a property of a text kind; empty when there is none (DAO's
// value of a DefaultValue, ValidationRule or ValidationText never set).
std::u16string propertyText(const std::vector<readerlink::Property>& list, std::u16string_view name);

// `own` followed by the properties of `list` not named among them.
std::vector<PropertyItem> propertyItems(std::vector<PropertyItem> own, const std::vector<readerlink::Property>& list);

// The collection of `items`, valid while the database is open.
platform::Variant propertyCollection(const std::shared_ptr<DatabaseState>& db, std::vector<PropertyItem> items);

}  // namespace jet
