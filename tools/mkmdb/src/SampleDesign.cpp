#include "mkmdb/Sample.h"

namespace mkmdb::sample {

namespace {

QueryRow row(int attribute, std::optional<std::int64_t> flag = {}, std::optional<std::u16string> expression = {},
             std::optional<std::u16string> name1 = {}, std::optional<std::u16string> name2 = {}) {
    QueryRow r;
    r.attribute = attribute;
    r.flag = flag;
    r.expression = std::move(expression);
    r.name1 = std::move(name1);
    r.name2 = std::move(name2);
    return r;
}

// The rows every saved query starts with: its kind's number in the row of
// attribute 1 (and, for some kinds, a target or connection in Name1, a
// statement in Expression).
std::vector<QueryRow> head(std::int64_t kind, std::optional<std::u16string> name1 = {},
                           std::optional<std::u16string> expression = {}) {
    return {row(0, 0), row(255), row(1, kind, std::move(expression), std::move(name1))};
}

Query query(std::u16string name, std::uint32_t flags, std::vector<QueryRow> rows) {
    return Query{std::move(name), flags, std::move(rows)};
}

std::vector<QueryRow> operator+(std::vector<QueryRow> a, const std::vector<QueryRow>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

Database designDatabase() {
    Column name = Column::text(u"Name", 50);
    name.required = true;
    name.allowZeroLength = false;
    name.description = u"The customer's full name";
    Column city = Column::text(u"City", 30);
    city.defaultValue = u"\"Oslo\"";
    city.caption = u"Town";
    TableDescription customers{u"Customers", {Column::autoIncrement(u"Id"), name, city,
                                              Column::autoReplicationId(u"RowGuid")}};
    customers.description = u"Who buys";
    customers.indexes = {Index::primaryKey(u"PrimaryKey", {{u"Id"}}),
                         Index::plain(u"ByCityName", {{u"City"}, {u"Name", true}})};

    Column placed = Column::of(u"Placed", Kind::DateTime);
    placed.defaultValue = u"Date()";
    Column total = Column::of(u"Total", Kind::Currency);
    total.validationRule = u">=0";
    total.validationText = u"A total is never negative";
    total.format = u"Currency";
    TableDescription orders{u"Orders", {Column::autoIncrement(u"OrderId"), Column::of(u"CustomerId", Kind::LongInteger),
                                        placed, total}};
    orders.validationRule = u"[Total]<1000000";
    Index reference = Index::plain(u"CustomersOrders", {{u"CustomerId"}});
    reference.foreignKey = true;
    reference.link = IndexLink{u"Customers", 0, true, true, true};
    orders.indexes = {Index::primaryKey(u"PrimaryKey", {{u"OrderId"}}), reference};

    TableDescription lines{u"Lines", {Column::of(u"OrderId", Kind::LongInteger), Column::of(u"Line", Kind::Integer),
                                      Column::text(u"Item", 40), Column::of(u"Quantity", Kind::Integer)}};
    Index item = Index::plain(u"Item", {{u"Item"}});
    item.ignoreNulls = true;
    lines.indexes = {Index::primaryKey(u"PrimaryKey", {{u"OrderId"}, {u"Line"}}), item};

    Database db;
    db.tables.push_back({customers,
                         {{null, u"Ann Berg", u"Oslo", Guid::parse("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
                          {null, u"Bo Lind", u"Rome", Guid::parse("{6F9619FF-8B86-D011-B42D-00C04FC96500}")},
                          {null, u"Cai Sun", null, Guid::parse("{6F9619FF-8B86-D011-B42D-00C04FC96501}")}}});
    db.tables.push_back({orders,
                         {{null, std::int64_t{1}, Date{45300}, Currency{125000}},
                          {null, std::int64_t{1}, Date{45301.5}, Currency{990000}},
                          {null, std::int64_t{2}, Date{45302}, Currency{0}}}});
    db.tables.push_back({lines,
                         {{std::int64_t{1}, std::int64_t{1}, u"Tea", std::int64_t{2}},
                          {std::int64_t{1}, std::int64_t{2}, u"Cups", std::int64_t{6}},
                          {std::int64_t{3}, std::int64_t{1}, null, std::int64_t{1}}}});
    db.relationships = {
        {u"CustomersOrders", u"Orders", u"Customers", {{u"CustomerId", u"Id"}},
         relflags::CascadeUpdates | relflags::CascadeDeletes},
        {u"OrdersLines", u"Lines", u"Orders", {{u"OrderId", u"OrderId"}}, relflags::DontEnforce},
    };

    const std::vector<QueryRow> joined = {
        row(5, {}, {}, u"Customers"),
        row(5, {}, {}, u"Orders"),
        row(7, 1, u"[Customers].[Id]=[Orders].[CustomerId]", u"Customers", u"Orders"),
    };
    db.queries = {
        query(u"BigOrders", queryflags::Select,
              head(1) + std::vector<QueryRow>{row(3, 0)} + joined +
                  std::vector<QueryRow>{row(6, 0, u"[Customers].[Name]", u"Customer"), row(6, 0, u"[Orders].[Total]"),
                                        row(8, {}, u"[Orders].[Total]>100"), row(11, {}, u"[Orders].[Total]", u"D")}),
        query(u"OrdersByCity", queryflags::Crosstab,
              head(6) + std::vector<QueryRow>{row(3, 0)} + joined +
                  std::vector<QueryRow>{row(6, 0, u"Count([Orders].[OrderId])", u"CountOfOrderId"),
                                        row(6, 2, u"[Customers].[City]"), row(6, 1, u"Year([Orders].[Placed])"),
                                        row(9, 2, u"[Customers].[City]"), row(9, 1, u"Year([Orders].[Placed])")}),
        query(u"DropEmptyLines", queryflags::Delete,
              head(5) + std::vector<QueryRow>{row(3, 0), row(5, {}, {}, u"Lines"), row(6, 0, u"[Lines].*"),
                                              row(8, {}, u"[Lines].[Quantity]=0")}),
        query(u"RaiseTotals", queryflags::Update,
              head(4) + std::vector<QueryRow>{row(2, 10, {}, u"Percent"), row(3, 0), row(5, {}, {}, u"Orders"),
                                              row(6, 0, u"[Orders].[Total]*(1+[Percent]/100)", {}, u"[Orders].[Total]"),
                                              row(8, {}, u"[Orders].[Total]>0")}),
        query(u"CopyCustomers", queryflags::Append,
              head(3, u"Customers") + std::vector<QueryRow>{row(3, 0), row(5, {}, {}, u"Customers", u"Old"),
                                                            row(6, 0, u"[Old].[Name]", {}, u"Name"),
                                                            row(6, 0, u"[Old].[City]", {}, u"City")}),
        query(u"SaveOrders", queryflags::MakeTable,
              head(2, u"OrdersCopy") + std::vector<QueryRow>{row(3, 0), row(5, {}, {}, u"Orders"), row(6, 0, u"[Orders].*")}),
        query(u"MakeNotes", queryflags::DataDefinition,
              head(7, {}, u"CREATE TABLE Notes (Id COUNTER PRIMARY KEY, Body MEMO);")),
        query(u"ServerTime", queryflags::PassThrough, head(8, u"ODBC;DSN=shop;", u"SELECT CURRENT_TIMESTAMP")),
        query(u"AllNames", queryflags::Union,
              head(9) + std::vector<QueryRow>{row(3, 1),
                                              row(5, {}, u"SELECT [Name] FROM [Customers]", {}, u"X7YZ_____1"),
                                              row(5, {}, u"SELECT [Item] FROM [Lines]", {}, u"X7YZ_____2")}),
    };
    return db;
}

}  // namespace mkmdb::sample
