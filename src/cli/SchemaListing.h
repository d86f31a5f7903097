#pragma once
// The text of tabulon-export --schema: a line for each field, its parts
// separated by TAB:
//
//   TABLE  COLUMN  TYPE  SIZE  NULL
//
// TYPE is the name Access gives the type (db::accessTypeName); SIZE the
// characters of a Text field, the bytes of a Binary field and of the fixed
// types, 0 for Memo and OLE Object, and "PRECISION,SCALE" for a Decimal;
// NULL is "NULL" when the field may be empty, "NOT NULL" when it is
// Required or a Yes/No field (which always holds Yes or No). A TAB, CR, LF
// or backslash in a name is written \t, \r, \n, \\, so that every field is
// one line. Lines end with LF.

#include <string>
#include <vector>

#include "db/TableSchema.h"

namespace cli {

std::string schemaText(const std::vector<db::FieldDefinition>& fields);

}  // namespace cli
