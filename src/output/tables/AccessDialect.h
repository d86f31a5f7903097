#pragma once
// The translations of Access's SQL and expressions that --sqlite and --ddl
// sqlite use: output/sql's (output/sql/SqliteDialect.h).

#include "output/tables/SqliteSchema.h"

namespace output {

SqliteDialect accessDialect();

}  // namespace output
