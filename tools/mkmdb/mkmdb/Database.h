#pragma once
// A whole database described in code, written in one call: for small tests.
//
//   mkmdb::Database db;
//   db.tables.push_back({{u"T", {mkmdb::Column::text(u"Name", 20)}}, {{u"a"}, {mkmdb::null}}});
//   mkmdb::write(path, db);
//
// With a design: a key, an index, a relationship and a saved query.
//
//   mkmdb::TableDescription customers{u"Customers", {mkmdb::Column::autoIncrement(u"Id"),
//                                                    mkmdb::Column::text(u"Name", 50)}};
//   customers.indexes = {mkmdb::Index::primaryKey(u"PrimaryKey", {{u"Id"}}),
//                        mkmdb::Index::plain(u"ByName", {{u"Name", true}})};  // descending
//   mkmdb::TableDescription orders{u"Orders", {mkmdb::Column::autoIncrement(u"OrderId"),
//                                              mkmdb::Column::of(u"CustomerId", mkmdb::Kind::LongInteger)}};
//   db.tables.push_back({customers, {{mkmdb::null, u"Ann"}}});
//   db.tables.push_back({orders, {{mkmdb::null, std::int64_t{1}}}});
//   db.relationships = {{u"CustomersOrders", u"Orders", u"Customers", {{u"CustomerId", u"Id"}},
//                        mkmdb::relflags::CascadeDeletes}};
//   db.queries = {{u"AllCustomers", mkmdb::queryflags::Select,
//                  {{0, {}, 0}, {5, {}, {}, u"Customers"}, {6, u"[Customers].[Name]", 0}}}};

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
