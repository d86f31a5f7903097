// The messages from the reader process are not trusted: records, catalogues
// and tables that do not hold together are refused, never used.

#include <gtest/gtest.h>

#include "readerlink/ReaderProtocol.h"

namespace {

using namespace readerlink;
using columnkind::ColumnKind;

std::vector<std::uint8_t> bodyOf(wire::Writer& w) {
    const auto& whole = w.finish();
    return std::vector<std::uint8_t>(whole.begin() + 5, whole.end());  // less length and kind
}

Record sampleRecord() {
    Record r;
    r.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    r.fields = {FieldSpan{0, 4, false, false}, FieldSpan{0, 0, true, false}, FieldSpan{0, 0, false, true},
                FieldSpan{4, 4, false, false}};
    return r;
}

// A table of one column of `kind`, and then one Text column.
TableInfo tableOfKind(ColumnKind kind) {
    TableInfo info;
    info.columns = {Column{u"k", kind, 4, 0, 0, false, false, false, {}}, Column{u"t", ColumnKind::Text, 20, 0, 0, false, false, false, {}}};
    return info;
}

// A record as a reader that lies would send it, whatever its spans: the
// layout putRecord writes (its bytes, the field count, then each field's
// flags and, when not null, offset and size), which putRecord itself keeps
// to records that hold together.
void putRecordAsIs(wire::Writer& w, const Record& record) {
    w.bytes(record.bytes);
    w.u32(static_cast<std::uint32_t>(record.fields.size()));
    for (const FieldSpan& field : record.fields) {
        w.u8(static_cast<std::uint8_t>((field.null ? 1 : 0) | (field.flag ? 2 : 0)));
        if (!field.null) {
            w.u32(field.offset);
            w.u32(field.size);
        }
    }
}

TEST(ProtocolTest, RecordsCatalogueAndTablesComeBackAsSent) {
    wire::Writer w(protocol::kRecords);
    protocol::putRecord(w, sampleRecord());
    CatalogEntry entry{u"表", 1, 0x80000002u, 42};
    protocol::putCatalog(w, {entry});
    TableInfo info;
    info.recordCount = 7;
    info.storedCount = 9;
    info.rowSlots = 8;
    info.damaged = true;
    info.columns = {Column{u"列", ColumnKind::Text, 510, 0, 0, true, false, false, {}}, Column{u"d", ColumnKind::Decimal, 17, 18, 4, false, false, false, {}}};
    protocol::putTableInfo(w, info);
    const auto body = bodyOf(w);
    wire::Reader in(body);
    Record got;
    protocol::getRecord(in, 4, got);
    EXPECT_EQ(got.bytes, sampleRecord().bytes);
    ASSERT_EQ(got.fields.size(), 4u);
    EXPECT_EQ(got.fields[3].offset, 4u);
    EXPECT_TRUE(got.fields[1].null);
    EXPECT_TRUE(got.fields[2].flag);
    const auto catalog = protocol::getCatalog(in);
    ASSERT_EQ(catalog.size(), 1u);
    EXPECT_EQ(catalog[0].name, u"表");
    EXPECT_EQ(catalog[0].flags, 0x80000002u);
    EXPECT_EQ(catalog[0].definitionPage, 42u);
    const TableInfo table = protocol::getTableInfo(in);
    EXPECT_EQ(table.recordCount, 7u);
    EXPECT_EQ(table.storedCount, 9u);
    EXPECT_EQ(table.rowSlots, 8u);
    EXPECT_TRUE(table.damaged);
    ASSERT_EQ(table.columns.size(), 2u);
    EXPECT_EQ(table.columns[1].precision, 18);
    EXPECT_TRUE(table.columns[0].required);
    EXPECT_FALSE(table.columns[1].required);
    EXPECT_TRUE(in.atEnd());
}

TEST(ProtocolTest, EveryColumnKindComesBackAsSent) {
    for (const columnkind::KindFacts& facts : columnkind::kKinds) {
        SCOPED_TRACE(std::string(facts.accessName));
        wire::Writer w(protocol::kTableInfo);
        protocol::putTableInfo(w, tableOfKind(facts.kind));
        const auto body = bodyOf(w);
        wire::Reader in(body);
        const TableInfo table = protocol::getTableInfo(in);
        ASSERT_EQ(table.columns.size(), 2u);
        EXPECT_EQ(table.columns[0].kind, facts.kind);
        EXPECT_EQ(table.columns[1].kind, ColumnKind::Text);
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(ProtocolTest, MessagesThatDoNotHoldTogetherAreRefused) {
    const struct {
        const char* what;
        std::function<void(wire::Writer&)> write;
        std::function<void(wire::Reader&)> read;
    } cases[] = {
        {"a field beyond its record",
         [](wire::Writer& w) {
             Record r = sampleRecord();
             r.fields[3] = FieldSpan{6, 4, false, false};
             putRecordAsIs(w, r);
         },
         [](wire::Reader& in) { Record r; protocol::getRecord(in, 4, r); }},
        {"an offset beyond its record",
         [](wire::Writer& w) {
             Record r = sampleRecord();
             r.fields[0] = FieldSpan{0xFFFFFFF0u, 0x20, false, false};
             putRecordAsIs(w, r);
         },
         [](wire::Reader& in) { Record r; protocol::getRecord(in, 4, r); }},
        {"fewer fields than the table's columns",
         [](wire::Writer& w) { protocol::putRecord(w, sampleRecord()); },
         [](wire::Reader& in) { Record r; protocol::getRecord(in, 5, r); }},
        {"a record cut short",
         [](wire::Writer& w) { w.u32(100); w.u8(1); },
         [](wire::Reader& in) { Record r; protocol::getRecord(in, 1, r); }},
        {"a catalogue claiming more entries than it holds",
         [](wire::Writer& w) { w.u32(0x10000000u); },
         [](wire::Reader& in) { protocol::getCatalog(in); }},
        {"a catalogue of more entries than the file can hold",
         [](wire::Writer& w) { protocol::putCatalog(w, std::vector<CatalogEntry>(3)); },
         [](wire::Reader& in) { protocol::getCatalog(in, 2); }},
        {"a table claiming more columns than it holds",
         [](wire::Writer& w) { w.u32(1); w.u32(1); w.u32(1); w.u8(0); w.u32(0x10000000u); },
         [](wire::Reader& in) { protocol::getTableInfo(in); }},
        {"a table of more records than row slots",
         // Record count, stored count, row slots, damaged, no columns.
         [](wire::Writer& w) { w.u32(3); w.u32(3); w.u32(2); w.u8(0); w.u32(0); },
         [](wire::Reader& in) { protocol::getTableInfo(in); }},
        {"a text longer than the message",
         [](wire::Writer& w) { w.u32(1); w.u32(0x7FFFFFFFu); },
         [](wire::Reader& in) { protocol::getCatalog(in); }},
        {"a column of Unknown's number, no kind",
         [](wire::Writer& w) { protocol::putTableInfo(w, tableOfKind(ColumnKind::Unknown)); },
         [](wire::Reader& in) { protocol::getTableInfo(in); }},
        {"a column of a number beyond the kinds",
         [](wire::Writer& w) {
             protocol::putTableInfo(w, tableOfKind(static_cast<ColumnKind>(columnkind::kKindCount + 1)));
         },
         [](wire::Reader& in) { protocol::getTableInfo(in); }},
        {"a column of kind 255",
         [](wire::Writer& w) { protocol::putTableInfo(w, tableOfKind(static_cast<ColumnKind>(255))); },
         [](wire::Reader& in) { protocol::getTableInfo(in); }},
        {"an unknown failure",
         [](wire::Writer& w) { protocol::putError(w, static_cast<ReadFailure>(99), "x"); },
         [](wire::Reader& in) { protocol::throwError(in); }},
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

// The reader's own records and tables hold together: the builds with
// assertions (Debug, the sanitizer build) stop where one would be sent
// that does not, and the engine would refuse it.
#ifndef NDEBUG
TEST(ProtocolDeathTest, TheReaderSendsNoFieldBeyondItsRecordAndNoCountAboveTheRowSlots) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const FieldSpan span : {FieldSpan{6, 4, false, false}, FieldSpan{9, 0, false, false},
                                 FieldSpan{0xFFFFFFF0u, 0x20, false, false}}) {
        Record r = sampleRecord();
        r.fields[3] = span;
        wire::Writer w(protocol::kRecords);
        EXPECT_DEATH(protocol::putRecord(w, r), "field.size <= record.bytes.size") << span.offset;
    }
    TableInfo info;
    info.recordCount = 3;
    info.rowSlots = 2;
    wire::Writer w(protocol::kTableInfo);
    EXPECT_DEATH(protocol::putTableInfo(w, info), "info.recordCount <= info.rowSlots");
    // A field that ends with its record, and a null field wherever it
    // points, are sent.
    Record r = sampleRecord();
    r.fields[3] = FieldSpan{8, 0, false, false};
    r.fields[1] = FieldSpan{100, 100, true, false};
    protocol::putRecord(w, r);
}
#endif

}  // namespace
