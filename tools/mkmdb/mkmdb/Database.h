#pragma once
// A whole database described in code, written in one call: for small tests.
//
//   mkmdb::Database db;
//   db.tables.push_back({{u"T", {mkmdb::Column::text(u"Name", 20)}}, {{u"a"}, {mkmdb::null}}});
//   mkmdb::write(path, db);

#include "mkmdb/Schema.h"
#include "mkmdb/Value.h"
#include "mkmdb/Writer.h"

#include <string>
#include <vector>

namespace mkmdb {

using Row = std::vector<Value>;

struct Table {
    TableDescription description;
    std::vector<Row> rows;
};

struct Database {
    std::vector<Table> tables;
    std::vector<CatalogEntry> entries{};  // linked tables, containers, ...
    Options options{};
    std::vector<Relationship> relationships{};
    std::vector<Query> queries{};
};

// Throws std::invalid_argument for a bad description, std::runtime_error when
// the file cannot be written.
void write(const std::string& path, const Database& database);

}  // namespace mkmdb
