#pragma once
// The translations of Access's SQL and expressions that --sqlite and --ddl
// sqlite use: output/sql's (output/sql/SqliteDialect.h), given the column
// types of the tables in `tables` (the design of the tables written, looked
// up when a text is translated: a table whose design is read later counts
// from then on; the vector must outlive the dialect).

#include <vector>

#include "output/tables/SqliteSchema.h"

namespace output {

SqliteDialect accessDialect(const std::vector<db::TableDesign>& tables);

}  // namespace output
