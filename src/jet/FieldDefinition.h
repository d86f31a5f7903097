#pragma once
// What a table's field tells of its column, as the engine's Field object
// has it: its type as DAO numbers it (Type), the bytes or characters it may
// hold (Size), whether it must have a value (Required), and a Decimal's
// precision and scale.

#include <cstdint>
#include <string>

#include "readerlink/Reader.h"

namespace jet {

// DAO's number for the column's kind (columnkind/ColumnKind.h: the file's
// own type number for every kind but Decimal, dbDecimal 20; a type the file
// format does not define is read as Binary, 9, as its values are).
std::int16_t daoFieldType(const readerlink::Column& column);

// DAO's Size: the characters a Text column holds (`unicodeText`: the file
// keeps two bytes for each), the bytes a Binary column holds, 0 for Memo and
// OLE Object, and the bytes of storage of each fixed type (Yes/No 1, Byte 1,
// Integer 2, Long Integer 4, Single 4, Currency 8, Double 8, Date/Time 8,
// Replication ID 16, Decimal 16).
std::int32_t daoFieldSize(const readerlink::Column& column, bool unicodeText);

// DAO's Attributes of a table definition's field: dbVariableField (2) for
// the kinds whose values vary in size (Text, Memo, Binary, OLE Object), else
// dbFixedField (1), and dbAutoIncrField (16) for an AutoNumber that counts
// up. (dbUpdatableField, 32, is a record set's: no table definition's field
// has it.)
std::int32_t daoFieldAttributes(const readerlink::Column& column);

// DAO's AllowZeroLength: the property of that name in the column's list,
// false when it is not there (or not a Yes/No).
bool allowsZeroLength(const readerlink::Column& column);

// DAO's DefaultValue: the column's property of that name, else "GenGUID()"
// for a Replication ID the engine makes, else empty.
std::u16string defaultValue(const readerlink::Column& column);

}  // namespace jet
