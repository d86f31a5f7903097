#pragma once
// The translations of Access's SQL and expressions that --sqlite and --ddl
// sqlite use: output/sql's (output/sql/SqliteDialect.h), the queries'
// translated with the column types of `tables` (the design of the tables
// written).

#include <vector>

#include "output/tables/SqliteSchema.h"

namespace output {

SqliteDialect accessDialect(const std::vector<db::TableDesign>& tables);

}  // namespace output
