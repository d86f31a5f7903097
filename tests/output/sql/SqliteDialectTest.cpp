// Access's SQL and expressions translated to SQLite's.

#include <gtest/gtest.h>

#include "output/sql/SqliteDialect.h"

namespace {

TEST(SqliteDialectTest, RefusesAParameterQueryWithAReason) {
    const auto t = output::sql::sqliteSelect(u"PARAMETERS [Which] Text ( 255 );\r\nSELECT * FROM T WHERE a=[Which];");
    EXPECT_FALSE(t.sql);
    EXPECT_FALSE(t.reason.empty());
}

}  // namespace
