// A table's design (indexes, properties, AutoNumbers) and the database's
// (relationships, saved queries) come over the protocol as sent; what does
// not hold together is refused, and what is too long for an answer is left
// out, said so, before it is sent.

#include <gtest/gtest.h>

#include <functional>

#include "readerlink/ReaderProtocol.h"

namespace {

using namespace readerlink;
using columnkind::ColumnKind;

std::vector<std::uint8_t> bodyOf(wire::Writer& w) {
    const auto& whole = w.finish();
    return std::vector<std::uint8_t>(whole.begin() + 5, whole.end());  // less length and kind
}

Property property(std::u16string name, ColumnKind kind, std::u16string text, std::vector<std::uint8_t> bytes) {
    Property p;
    p.name = std::move(name);
    p.kind = kind;
    p.text = std::move(text);
    p.bytes = std::move(bytes);
    return p;
}

TableInfo designedTable() {
    TableInfo info;
    info.recordCount = info.storedCount = info.rowSlots = 3;
    Column id{u"id", ColumnKind::Long, 4, 0, 0, true, true, false, {}};
    id.properties = {property(u"Required", ColumnKind::Boolean, u"", {1}),
                     property(u"Caption", ColumnKind::Text, u"番号", {})};
    Column guid{u"g", ColumnKind::ReplicationId, 16, 0, 0, false, false, true, {}};
    Column name{u"name", ColumnKind::Text, 50, 0, 0, false, false, false, {}};
    name.properties = {property(u"DefaultValue", ColumnKind::Memo, u"\"x\"", {})};
    info.columns = {id, guid, name};
    Index primary{u"PrimaryKey", {{0, false}}, true, true, false, true, false};
    Index both{u"both", {{2, true}, {0, false}}, false, false, true, false, false};
    Index foreign{u"rel", {{1, false}}, false, false, false, false, true};
    info.indexes = {primary, both, foreign};
    info.properties = {property(u"Description", ColumnKind::Memo, u"a table", {}),
                       property(u"OrderByOn", ColumnKind::Boolean, u"", {0})};
    info.designDamage = "index 4 of 4 has no column";
    return info;
}

DatabaseDesign designedDatabase() {
    DatabaseDesign design;
    Relationship r;
    r.name = u"ab";
    r.table = u"b";
    r.referencedTable = u"a";
    r.columns = {{u"x", u"id"}, {u"y", u"id2"}};
    r.flags = 0x1100;
    design.relationships = {r};
    SavedQuery q;
    q.name = u"q";
    q.objectId = -2147483640;
    q.flags = 16;
    QueryRow row;
    row.attribute = 6;
    row.flag = -3;
    row.flagNull = false;
    row.name1 = u"n1";
    row.name2 = u"n2";
    row.expression = u"[a].[b]";
    row.order = {0, 0, 0, 1};
    QueryRow nulls;
    nulls.attribute = 255;
    q.rows = {row, nulls};
    design.queries = {q, SavedQuery{u"empty", 7, 0, {}}};
    design.damaged = true;
    design.damage = "1 rows of MSysQueries naming no saved query";
    return design;
}

bool sameProperties(const std::vector<Property>& a, const std::vector<Property>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Property& x, const Property& y) {
        return x.name == y.name && x.kind == y.kind && x.text == y.text && x.bytes == y.bytes;
    });
}

}  // namespace

TEST(DesignProtocolTest, ATablesDesignComesBackAsSent) {
    const TableInfo sent = designedTable();
    wire::Writer w(protocol::kTableInfo);
    protocol::putTableInfo(w, sent);
    const auto body = bodyOf(w);
    wire::Reader in(body);
    const TableInfo got = protocol::getTableInfo(in);
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(got.columns.size(), sent.columns.size());
    for (std::size_t i = 0; i < sent.columns.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got.columns[i].autoIncrement, sent.columns[i].autoIncrement);
        EXPECT_EQ(got.columns[i].autoReplicationId, sent.columns[i].autoReplicationId);
        EXPECT_EQ(got.columns[i].required, sent.columns[i].required);
        EXPECT_TRUE(sameProperties(got.columns[i].properties, sent.columns[i].properties));
    }
    ASSERT_EQ(got.indexes.size(), sent.indexes.size());
    for (std::size_t i = 0; i < sent.indexes.size(); ++i) {
        SCOPED_TRACE(i);
        const Index& a = got.indexes[i];
        const Index& b = sent.indexes[i];
        EXPECT_EQ(a.name, b.name);
        ASSERT_EQ(a.columns.size(), b.columns.size());
        for (std::size_t k = 0; k < a.columns.size(); ++k) {
            EXPECT_EQ(a.columns[k].column, b.columns[k].column);
            EXPECT_EQ(a.columns[k].descending, b.columns[k].descending);
        }
        EXPECT_EQ(std::tie(a.primary, a.unique, a.ignoreNulls, a.required, a.foreign),
                  std::tie(b.primary, b.unique, b.ignoreNulls, b.required, b.foreign));
    }
    EXPECT_TRUE(sameProperties(got.properties, sent.properties));
    EXPECT_EQ(got.designDamage, sent.designDamage);
}

TEST(DesignProtocolTest, ADatabasesDesignComesBackAsSent) {
    const DatabaseDesign sent = designedDatabase();
    wire::Writer w(protocol::kDesignInfo);
    protocol::putDatabaseDesign(w, sent);
    const auto body = bodyOf(w);
    wire::Reader in(body);
    const DatabaseDesign got = protocol::getDatabaseDesign(in);
    EXPECT_TRUE(in.atEnd());
    ASSERT_EQ(got.relationships.size(), 1u);
    const Relationship& r = got.relationships[0];
    EXPECT_EQ(std::tie(r.name, r.table, r.referencedTable, r.flags),
              std::tie(sent.relationships[0].name, sent.relationships[0].table, sent.relationships[0].referencedTable,
                       sent.relationships[0].flags));
    ASSERT_EQ(r.columns.size(), 2u);
    EXPECT_EQ(r.columns[1].column, u"y");
    EXPECT_EQ(r.columns[1].referencedColumn, u"id2");
    ASSERT_EQ(got.queries.size(), 2u);
    const SavedQuery& q = got.queries[0];
    EXPECT_EQ(std::tie(q.name, q.objectId, q.flags), std::tie(sent.queries[0].name, sent.queries[0].objectId,
                                                             sent.queries[0].flags));
    ASSERT_EQ(q.rows.size(), 2u);
    const QueryRow& row = q.rows[0];
    EXPECT_EQ(std::tie(row.attribute, row.flag, row.flagNull, row.name1, row.name2, row.expression, row.order),
              std::tie(sent.queries[0].rows[0].attribute, sent.queries[0].rows[0].flag,
                       sent.queries[0].rows[0].flagNull, sent.queries[0].rows[0].name1,
                       sent.queries[0].rows[0].name2, sent.queries[0].rows[0].expression,
                       sent.queries[0].rows[0].order));
    EXPECT_TRUE(q.rows[1].flagNull);
    EXPECT_EQ(q.rows[1].attribute, 255);
    EXPECT_TRUE(got.queries[1].rows.empty());
    EXPECT_TRUE(got.damaged);
    EXPECT_EQ(got.damage, sent.damage);
}

TEST(DesignProtocolTest, DesignsThatDoNotHoldTogetherAreRefused) {
    // The table's message ends with the last index's last column (its
    // place, its order byte), the table's property count and its damage.
    auto tableWith = [](std::function<void(TableInfo&)> change, std::function<void(wire::Writer&)> patch) {
        return [change, patch](wire::Writer& w) {
            TableInfo info = designedTable();
            info.designDamage.clear();
            info.properties.clear();
            change(info);
            protocol::putTableInfo(w, info);
            patch(w);
        };
    };
    auto lastIndexColumn = [](wire::Writer& w) { return w.size() - 4 - 4 - 1 - 4; };
    const auto table = [](wire::Reader& in) { protocol::getTableInfo(in); };
    const auto design = [](wire::Reader& in) { protocol::getDatabaseDesign(in); };
    {
        // Unchanged, the message the cases change holds together.
        wire::Writer w(0);
        tableWith([](TableInfo&) {}, [](wire::Writer&) {})(w);
        const auto body = bodyOf(w);
        wire::Reader in(body);
        EXPECT_EQ(protocol::getTableInfo(in).indexes.size(), 3u);
        EXPECT_TRUE(in.atEnd());
    }
    const struct {
        const char* what;
        std::function<void(wire::Writer&)> write;
        std::function<void(wire::Reader&)> read;
    } cases[] = {
        {"an index of a column number the table does not have",
         tableWith([](TableInfo&) {}, [&](wire::Writer& w) { w.patchU32(lastIndexColumn(w), 3); }), table},
        {"an index of a column number far beyond the table",
         tableWith([](TableInfo&) {}, [&](wire::Writer& w) { w.patchU32(lastIndexColumn(w), 0xFFFFFFFFu); }), table},
        {"an index of no column",
         tableWith([](TableInfo& info) { info.indexes = {Index{u"i", {{0, false}}}}; },
                   [&](wire::Writer& w) { w.patchU32(lastIndexColumn(w) - 4, 0); }),
         table},
        {"an index claiming more columns than the message holds",
         tableWith([](TableInfo& info) { info.indexes = {Index{u"i", {{0, false}}}}; },
                   [&](wire::Writer& w) { w.patchU32(lastIndexColumn(w) - 4, 0x10000000u); }),
         table},
        {"a table claiming more indexes than the message holds",
         tableWith([](TableInfo& info) { info.indexes.clear(); },
                   [](wire::Writer& w) { w.patchU32(w.size() - 4 - 4 - 4, 0x10000000u); }),
         table},
        {"unknown index flags",
         tableWith([](TableInfo& info) { info.indexes = {Index{u"i", {{0, false}}}}; },
                   [&](wire::Writer& w) {
                       // The flags byte (0x40), with the three low bytes of
                       // the column count after it as they were (1).
                       w.patchU32(lastIndexColumn(w) - 4 - 1, 0x00000140u);
                   }),
         table},
        {"a property of no known kind",
         tableWith([](TableInfo& info) { info.indexes.clear(); info.properties = {property(u"p", ColumnKind::Unknown, u"", {})}; },
                   [](wire::Writer&) {}),
         table},
        {"a design claiming more relationships than the message holds",
         [](wire::Writer& w) { w.u32(1'000'000); w.u32(0); w.u8(0); w.u32(0); }, design},
        {"a relationship of no column",
         [](wire::Writer& w) {
             DatabaseDesign d;
             d.relationships = {Relationship{u"r", u"a", u"b", {}, 0}};
             protocol::putDatabaseDesign(w, d);
         },
         design},
        {"a query claiming more rows than the message holds",
         [](wire::Writer& w) {
             w.u32(0);
             w.u32(1);
             w.text(std::u16string(u"q"));
             w.i32(1);
             w.u32(0);
             w.u32(0x08000000u);
             w.u8(0);
             w.u32(0);
         },
         design},
        {"a query row's flag beyond its field",
         [](wire::Writer& w) {
             w.u32(0);
             w.u32(1);
             w.text(std::u16string(u"q"));
             w.i32(1);
             w.u32(0);
             w.u32(1);
             w.u8(6);
             w.u8(0);
             w.i32(40000);
             for (int i = 0; i < 3; ++i) w.text(std::u16string());
             w.bytes({});
             w.u8(0);
             w.u32(0);
         },
         design},
        {"damage of a design said to be whole",
         [](wire::Writer& w) { w.u32(0); w.u32(0); w.u8(0); w.text(std::string("x")); }, design},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wire::Writer w(0);
        c.write(w);
        const auto body = bodyOf(w);
        wire::Reader in(body);
        EXPECT_THROW(c.read(in), wire::WireError);
    }
}

// A design too long for one answer is cut before it is sent, and says so:
// a table's indexes and properties are left out (its columns stay); a
// database's queries lose their rows first.
TEST(DesignProtocolTest, ADesignTooLongForAnAnswerIsCutAndSaysSo) {
    TableInfo table = designedTable();
    table.columns[2].properties.push_back(
        property(u"Huge", ColumnKind::Binary, u"", std::vector<std::uint8_t>(protocol::kLongestAnswer, 7)));
    const TableInfo fitted = protocol::withinAnswer(table);
    EXPECT_EQ(fitted.columns.size(), 3u);
    EXPECT_TRUE(fitted.indexes.empty());
    EXPECT_TRUE(fitted.columns[2].properties.empty());
    EXPECT_EQ(fitted.designDamage, "the table's indexes and properties, too long to be given");
    wire::Writer w(protocol::kTableInfo);
    protocol::putTableInfo(w, fitted);
    EXPECT_LE(w.size(), protocol::kLongestAnswer);
    // One that fits is given as it is.
    EXPECT_EQ(protocol::withinAnswer(designedTable()).indexes.size(), 3u);

    DatabaseDesign design = designedDatabase();
    design.queries[0].rows[0].expression = std::u16string(protocol::kLongestAnswer / 2 + 1, u'x');
    wire::Writer d(protocol::kDesignInfo);
    protocol::putDatabaseDesign(d, design);
    EXPECT_LE(d.size(), protocol::kLongestAnswer);
    const auto body = bodyOf(d);
    wire::Reader in(body);
    const DatabaseDesign got = protocol::getDatabaseDesign(in);
    EXPECT_TRUE(got.damaged);
    EXPECT_EQ(got.damage, design.damage + "; the design, too long to be given whole");
    ASSERT_EQ(got.queries.size(), 2u);
    EXPECT_TRUE(got.queries[0].rows.empty());
    EXPECT_EQ(got.relationships.size(), 1u);
}
