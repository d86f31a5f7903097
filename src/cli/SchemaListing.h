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
//
// After a table's fields, a line for each of its indexes and then for each
// relationship in which it refers to another table; the third part, which
// for a field is a type's name, says which (no type is named so):
//
//   TABLE  NAME  INDEX         FLAGS  COLUMN  ASC|DESC  [COLUMN  ASC|DESC ...]
//   TABLE  NAME  RELATIONSHIP  REFERRED-TABLE  FLAGS  COLUMN  REFERRED-COLUMN  [...]
//
// (NAME is the index's or the relationship's). An index's
// FLAGS are among PRIMARY UNIQUE IGNORE-NULLS REQUIRED FOREIGN (the
// relationship's own index), a relationship's among ENFORCED ONE-TO-ONE
// CASCADE-UPDATES CASCADE-DELETES CASCADE-SET-NULL, separated by spaces,
// "-" for none. The columns follow in key order: an index's with their
// direction, a relationship's in pairs, the referring table's column and
// the referred table's.

#include <string>
#include <vector>

#include "db/Design.h"
#include "db/TableSchema.h"
#include "platform/text/CodePage.h"

namespace cli {

std::string schemaText(const std::vector<db::FieldDefinition>& fields);

// The index and relationship lines of the table `design` (`relations`: the
// database's, those in which this table refers to another written), in
// `form`.
std::string schemaDesignText(const db::TableDesign& design, const std::vector<db::RelationDesign>& relations,
                             platform::TextForm form);

}  // namespace cli
