// The relationships and saved queries of databases mkmdb writes with rows
// of MSysRelationships and MSysQueries made for each case: rows gathered by
// relationship in column order, rows given to their queries in the table's
// order, and rows that do not hold together left out and said, the same
// in the program's own process and through the reader process.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mkmdb/Writer.h"
#include "reader/MdbReader.h"
#include "readerclient/ReaderProcess.h"
#include "readerlink/Reader.h"
#include "support/TestSupport.h"

namespace {

using mkmdb::Column;
using mkmdb::Kind;
using mkmdb::Value;

constexpr std::int32_t kFirstQuery = static_cast<std::int32_t>(0x80000010u);
constexpr std::int32_t kSecondQuery = static_cast<std::int32_t>(0x80000011u);

Value text(std::u16string t) { return Value{std::move(t)}; }
Value number(std::int64_t n) { return Value{n}; }

// A row of MSysRelationships: name, grbit, ccolumn, icolumn, szObject,
// szColumn, szReferencedObject, szReferencedColumn.
struct RelationshipRow {
    std::optional<std::u16string> name;
    std::int64_t grbit, count, place;
    std::u16string table, column, referenced, referencedColumn;
};

// A row of MSysQueries.
struct QueryRowIn {
    std::int64_t objectId;
    std::optional<std::int64_t> attribute;
    std::optional<std::int64_t> flag;
    std::u16string name1, expression;
};

struct Database {
    std::vector<RelationshipRow> relationships;
    std::vector<QueryRowIn> queries;
    bool queriesTable = true;
    bool queriesWithoutExpression = false;
    // The page that holds the long expression made no data page.
    bool longExpressionLost = false;
};

// Tables "a" (id, id2) and "b" (x, y), two saved queries, and the engine's
// tables with the rows given.
void write(const std::string& path, const Database& d) {
    mkmdb::Options options;
    options.standardObjects = false;
    mkmdb::DatabaseWriter db(path, options);
    db.addTable({u"a", {Column::of(u"id", Kind::LongInteger), Column::of(u"id2", Kind::LongInteger)}});
    db.addTable({u"b", {Column::of(u"x", Kind::LongInteger), Column::of(u"y", Kind::LongInteger)}});
    auto& relationships = db.addTable(mkmdb::systemTableDescription(u"MSysRelationships"));
    for (const RelationshipRow& r : d.relationships)
        relationships.addRow({number(r.count), number(r.grbit), number(r.place), text(r.column), text(r.table),
                              text(r.referencedColumn), text(r.referenced),
                              r.name ? text(*r.name) : Value{}});
    if (d.queriesTable) {
        std::vector<Column> columns = {Column::of(u"Attribute", Kind::Byte), Column::of(u"Flag", Kind::Integer),
                                       Column::text(u"Name1"), Column::text(u"Name2"),
                                       Column::of(u"ObjectId", Kind::LongInteger),
                                       Column{u"Order", Kind::Binary, 255}};
        if (!d.queriesWithoutExpression) columns.push_back(Column::memo(u"Expression"));
        auto& queries = db.addTable({u"MSysQueries", columns, mkmdb::flags::System, true});
        for (const QueryRowIn& q : d.queries) {
            std::vector<Value> row = {q.attribute ? number(*q.attribute) : Value{}, q.flag ? number(*q.flag) : Value{},
                                      text(q.name1), Value{}, number(q.objectId), Value{mkmdb::Bytes{0, 0, 0, 1}}};
            if (!d.queriesWithoutExpression) row.push_back(text(q.expression));
            queries.addRow(row);
        }
    }
    mkmdb::CatalogEntry first{u"first", mkmdb::objtype::Query, 0, kFirstQuery};
    mkmdb::CatalogEntry second{u"second", mkmdb::objtype::Query, 0, kSecondQuery};
    db.addCatalogEntry(first);
    db.addCatalogEntry(second);
    db.finish();
    if (!d.longExpressionLost) return;
    std::string bytes = testsupport::readFile(path);
    std::string run;
    for (int i = 0; i < 200; ++i) run += std::string("x\0", 2);
    const std::size_t at = bytes.find(run);
    ASSERT_NE(at, std::string::npos);
    bytes[at - at % 4096] = 0;
    testsupport::writeFile(path, bytes);
}

std::string describe(const readerlink::Relationship& r) {
    std::string out;
    auto add = [&out](const std::u16string& t) {
        for (char16_t c : t) out += static_cast<char>(c);
    };
    add(r.name);
    out += ": ";
    add(r.table);
    out += " (";
    for (const auto& c : r.columns) {
        add(c.column);
        out += "->";
        add(c.referencedColumn);
        out += " ";
    }
    out += ") ";
    add(r.referencedTable);
    return out + " " + std::to_string(r.flags);
}

// The design read in this process and through the reader process, which
// must agree.
readerlink::DatabaseDesign designOf(const std::string& path) {
    const readerlink::DatabaseDesign own = reader::openReader(path)->design();
    readerclient::IsolatedReader isolated(path);
    const readerlink::DatabaseDesign carried = isolated.design();
    EXPECT_EQ(own.damage, carried.damage);
    EXPECT_EQ(own.relationships.size(), carried.relationships.size());
    EXPECT_EQ(own.queries.size(), carried.queries.size());
    return own;
}

TEST(DesignTablesTest, RelationshipsAreGatheredAndCheckedRowByRow) {
    testsupport::TempDir dir;
    const RelationshipRow ab0{u"ab", 0x1100, 2, 0, u"b", u"x", u"a", u"id"};
    const RelationshipRow ab1{u"ab", 0x1100, 2, 1, u"b", u"y", u"a", u"id2"};
    const RelationshipRow ba{u"ba", 2, 1, 0, u"a", u"id", u"b", u"x"};
    const std::string whole = "ab: b (x->id y->id2 ) a 4352";
    const std::string other = "ba: a (id->x ) b 2";
    auto with = [](RelationshipRow row, const std::function<void(RelationshipRow&)>& change) {
        change(row);
        return row;
    };
    const struct Case {
        const char* what;
        std::vector<RelationshipRow> rows;
        std::vector<std::string> expected;
        std::string damage;
    } cases[] = {
        {"pairs in their order", {ab0, ab1, ba}, {whole, other}, ""},
        {"pairs out of their order", {ab1, ba, ab0}, {whole, other}, ""},
        {"a pair beyond the count", {ab0, with(ab1, [](auto& r) { r.place = 2; }), ba}, {other},
         "relationship 1 of MSysRelationships: its rows do not make each pair of columns once"},
        {"a pair twice", {ab0, ab0, ba}, {other},
         "relationship 1 of MSysRelationships: its rows do not make each pair of columns once"},
        {"a pair missing", {ab0, ba}, {other},
         "relationship 1 of MSysRelationships: its rows do not make each pair of columns once"},
        {"counts that differ", {ab0, with(ab1, [](auto& r) { r.count = 3; }), ba}, {other},
         "relationship 1 of MSysRelationships: its rows do not make each pair of columns once"},
        {"rows naming other tables", {ab0, with(ab1, [](auto& r) { r.table = u"a"; }), ba}, {other},
         "relationship 1 of MSysRelationships: its rows do not make each pair of columns once"},
        {"a count of no pairs", {ba, with(ab0, [](auto& r) { r.count = 0; })}, {other},
         "relationship 2 of MSysRelationships: its rows do not make each pair of columns once"},
        {"a count beyond the table's rows", {ba, with(ab0, [](auto& r) { r.count = 0x7FFFFFFF; })}, {other},
         "relationship 2 of MSysRelationships: its rows do not make each pair of columns once"},
        {"a table that is not there", {ab0, ab1, with(ba, [](auto& r) { r.referenced = u"c"; })}, {whole},
         "relationship 2 of MSysRelationships names a table the catalogue does not have"},
        {"a row without its name", {ab0, ab1, with(ba, [](auto& r) { r.name.reset(); })}, {whole},
         "1 rows of MSysRelationships without their name or column count"},
        {"none", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("r.mdb");
        write(path, Database{c.rows, {}});
        const readerlink::DatabaseDesign design = designOf(path);
        std::vector<std::string> got;
        for (const auto& r : design.relationships) got.push_back(describe(r));
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(design.damage, c.damage);
        EXPECT_EQ(design.damaged, !c.damage.empty());
    }
}

TEST(DesignTablesTest, QueryRowsGoToTheirQueriesInTheTablesOrder) {
    testsupport::TempDir dir;
    const std::u16string longExpression(3000, u'x');  // on long value pages
    const std::vector<QueryRowIn> rows = {
        {kFirstQuery, 0, 0, u"", u""},
        {kSecondQuery, 0, 0, u"", u""},
        {kFirstQuery, 5, std::nullopt, u"a", u""},
        {kSecondQuery, 6, -2, u"", longExpression},
        {kFirstQuery, 6, 1, u"", u"[a].[id]"},
    };
    struct Case {
        const char* what;
        Database database;
        std::size_t firstRows, secondRows;
        std::string damage;
    } cases[] = {
        {"whole", {{}, rows}, 3, 2, ""},
        {"a row naming no query", {{}, [&] { auto r = rows; r.push_back({12345, 0, 0, u"", u""}); return r; }()}, 3, 2,
         "1 rows of MSysQueries naming no saved query"},
        {"a row without its attribute",
         {{}, [&] { auto r = rows; r[1].attribute.reset(); return r; }()}, 3, 1,
         "1 rows of MSysQueries without their attribute"},
        {"an Expression that cannot be read", {{}, rows, true, false, true}, 3, 1,
         "1 rows of MSysQueries whose Expression cannot be read"},
        {"no MSysQueries", {{}, {}, false}, 0, 0, ""},
        {"an MSysQueries without Expression", {{}, rows, true, true}, 0, 0, "MSysQueries without its column Expression"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("q.mdb");
        write(path, c.database);
        const readerlink::DatabaseDesign design = designOf(path);
        ASSERT_EQ(design.queries.size(), 2u);
        EXPECT_EQ(design.queries[0].name, u"first");
        EXPECT_EQ(design.queries[0].objectId, kFirstQuery);
        EXPECT_EQ(design.queries[1].name, u"second");
        EXPECT_EQ(design.queries[0].rows.size(), c.firstRows);
        EXPECT_EQ(design.queries[1].rows.size(), c.secondRows);
        EXPECT_EQ(design.damage, c.damage);
        if (std::string(c.what) == "whole") {
            const auto& first = design.queries[0].rows;
            EXPECT_EQ(first[1].attribute, 5);
            EXPECT_TRUE(first[1].flagNull);
            EXPECT_EQ(first[1].name1, u"a");
            EXPECT_EQ(first[2].expression, u"[a].[id]");
            EXPECT_EQ(first[2].order, (std::vector<std::uint8_t>{0, 0, 0, 1}));
            EXPECT_FALSE(first[2].flagNull);
            EXPECT_EQ(first[2].flag, 1);
            EXPECT_EQ(design.queries[1].rows[1].expression, longExpression);
            EXPECT_EQ(design.queries[1].rows[1].flag, -2);
        }
    }
}

}  // namespace
