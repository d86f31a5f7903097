// A table's property list: which columns are Required, and a list that
// does not hold together read only as far as it does, never beyond its
// bytes.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "reader/PropertyList.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, std::size_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& out, std::size_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void putText(Bytes& out, std::u16string_view text) {
    put16(out, text.size() * 2);
    for (char16_t c : text) put16(out, c);
}

void putChunk(Bytes& out, std::uint16_t kind, const Bytes& body) {
    put32(out, body.size() + 6);
    put16(out, kind);
    out.insert(out.end(), body.begin(), body.end());
}

struct Property {
    std::size_t name;  // index in the names
    std::uint8_t type;
    Bytes value;
};

Bytes objectBlock(std::u16string_view object, const std::vector<Property>& properties) {
    Bytes entries;
    putText(entries, object);
    for (const Property& p : properties) {
        put16(entries, 8 + p.value.size());
        entries.push_back(0);
        entries.push_back(p.type);
        put16(entries, p.name);
        put16(entries, p.value.size());
        entries.insert(entries.end(), p.value.begin(), p.value.end());
    }
    Bytes block;
    put32(block, entries.size() + 4);
    block.insert(block.end(), entries.begin(), entries.end());
    return block;
}

// A list as Access writes one: names, the table's own block, then a block
// for each column with properties.
Bytes accessList() {
    Bytes list = {'M', 'R', '2', 0};
    Bytes names;
    for (std::u16string_view name : {u"ColumnWidth", u"Required", u"Caption"}) putText(names, name);
    putChunk(list, 0x80, names);
    putChunk(list, 0x00, objectBlock(u"", {{2, 10, {'T', 0}}}));
    putChunk(list, 0x01, objectBlock(u"id", {{0, 3, {0xFF, 0xFF}}, {1, 1, {0xFF}}}));
    putChunk(list, 0x01, objectBlock(u"name", {{1, 1, {0x00}}}));
    putChunk(list, 0x01, objectBlock(u"番号", {{1, 1, {0x01}}, {0, 3, {0x10, 0x00}}}));
    putChunk(list, 0x01, objectBlock(u"note", {{2, 10, {'R', 0}}}));
    return list;
}

std::vector<std::u16string> required(const Bytes& list) {
    readerlink::TextDecoder text(readerlink::TextFormat{true, ""});
    return reader::requiredColumns(list, text);
}

TEST(PropertyList, TheColumnsMarkedRequired) {
    EXPECT_EQ(required(accessList()), (std::vector<std::u16string>{u"id", u"番号"}));
}

TEST(PropertyList, WhatIsNoRequiredYes) {
    Bytes otherType = {'M', 'R', '2', 0};
    Bytes names;
    putText(names, u"Required");
    putChunk(otherType, 0x80, names);
    putChunk(otherType, 0x01, objectBlock(u"a", {{0, 4, {1, 0, 0, 0}}}));  // a Long, not a Yes/No
    putChunk(otherType, 0x01, objectBlock(u"b", {{7, 1, {1}}}));           // a name index beyond the names
    putChunk(otherType, 0x01, objectBlock(u"c", {{0, 1, {}}}));            // no value
    struct Case {
        const char* what;
        Bytes list;
    } cases[] = {
        {"no list", {}},
        {"another signature", {'X', 'Y', 'Z', 0, 1, 2, 3}},
        {"a Required of no Yes/No", otherType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(required(c.list).empty());
    }
}

// Cut at every length, the list gives the columns of the blocks that are
// whole, in order, and reads nothing beyond its bytes (each cut is a copy of
// exactly its size, for AddressSanitizer).
TEST(PropertyList, AListCutShort) {
    const Bytes whole = accessList();
    const std::vector<std::u16string> all = required(whole);
    std::size_t found = 0;
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        const std::vector<std::u16string> got = required(cut);
        ASSERT_LE(got.size(), all.size()) << size;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), all.begin())) << size;
        EXPECT_GE(got.size(), found) << size;
        found = got.size();
    }
    EXPECT_EQ(found, all.size());
}

// Lengths that do not fit: the chunk, the object's name or the entry is
// left, and what came before stays.
TEST(PropertyList, LengthsThatDoNotFit) {
    auto list = [](const Bytes& secondBlock, std::size_t secondChunkLength) {
        Bytes l = {'M', 'R', '2', 0};
        Bytes names;
        putText(names, u"Required");
        putChunk(l, 0x80, names);
        putChunk(l, 0x01, objectBlock(u"first", {{0, 1, {1}}}));
        put32(l, secondChunkLength);
        put16(l, 0x01);
        l.insert(l.end(), secondBlock.begin(), secondBlock.end());
        return l;
    };
    const Bytes good = objectBlock(u"second", {{0, 1, {1}}});
    Bytes longName = good;
    longName[4] = 0xFF;  // the object name's length
    Bytes emptyEntry = good;
    emptyEntry[4 + 2 + 12] = 0;  // the entry's length: less than its head
    emptyEntry[4 + 2 + 13] = 0;
    Bytes longValue = good;
    longValue[4 + 2 + 12 + 6] = 0x40;  // the value's length: beyond the entry
    struct Case {
        const char* what;
        Bytes list;
        std::vector<std::u16string> expected;
        std::string damage;  // what the whole reading of the list says
    } cases[] = {
        {"whole", list(good, good.size() + 6), {u"first", u"second"}, ""},
        {"a chunk longer than the list", list(good, 0xFFFFFFF0u), {u"first"},
         "a property list's part whose length does not fit the list"},
        {"a chunk shorter than its head", list(good, 2), {u"first"},
         "a property list's part whose length does not fit the list"},
        {"a name longer than its chunk", list(longName, longName.size() + 6), {u"first"},
         "a property block whose object's name does not fit"},
        {"an entry shorter than its head", list(emptyEntry, emptyEntry.size() + 6), {u"first"},
         "a property entry whose length does not fit its block"},
        {"a value longer than its entry", list(longValue, longValue.size() + 6), {u"first"},
         "a property entry whose length does not fit its block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(required(c.list), c.expected);
        readerlink::TextDecoder text(readerlink::TextFormat{true, ""});
        EXPECT_EQ(reader::readPropertyLists(c.list, text).damage, c.damage);
    }
}

// Every property of the list: the table's own (its block of kind 0), each
// column's by name, values of the text kinds decoded and the others as
// their bytes; a property of a name the list does not have ends the list.
TEST(PropertyList, EveryPropertyOfTheTableAndItsColumns) {
    readerlink::TextDecoder text(readerlink::TextFormat{true, ""});
    const reader::PropertyLists lists = reader::readPropertyLists(accessList(), text);
    EXPECT_EQ(lists.damage, "");
    ASSERT_EQ(lists.table.size(), 1u);
    EXPECT_EQ(lists.table[0].name, u"Caption");
    EXPECT_EQ(lists.table[0].kind, columnkind::ColumnKind::Text);
    EXPECT_EQ(lists.table[0].text, u"T");
    EXPECT_TRUE(lists.table[0].bytes.empty());
    ASSERT_EQ(lists.columns.size(), 4u);
    EXPECT_EQ(lists.columns[0].name, u"id");
    ASSERT_EQ(lists.columns[0].properties.size(), 2u);
    EXPECT_EQ(lists.columns[0].properties[0].name, u"ColumnWidth");
    EXPECT_EQ(lists.columns[0].properties[0].kind, columnkind::ColumnKind::Integer);
    EXPECT_EQ(lists.columns[0].properties[0].bytes, (Bytes{0xFF, 0xFF}));
    EXPECT_EQ(lists.columns[0].properties[1].kind, columnkind::ColumnKind::Boolean);
    EXPECT_EQ(lists.columns[2].name, u"番号");
    EXPECT_EQ(lists.columns[3].properties.at(0).text, u"R");

    Bytes unnamed = {'M', 'R', '2', 0};
    Bytes names;
    putText(names, u"Required");
    putChunk(unnamed, 0x80, names);
    putChunk(unnamed, 0x01, objectBlock(u"a", {{0, 1, {1}}, {3, 1, {1}}}));
    putChunk(unnamed, 0x01, objectBlock(u"b", {{0, 1, {1}}}));
    const reader::PropertyLists cut = reader::readPropertyLists(unnamed, text);
    EXPECT_EQ(cut.damage, "a property of a name the list does not have");
    ASSERT_EQ(cut.columns.size(), 1u);
    EXPECT_EQ(cut.columns[0].properties.size(), 1u);

    EXPECT_EQ(reader::readPropertyLists(Bytes{'X', 'Y', 'Z', 0}, text).damage, "a property list of no known signature");
    EXPECT_EQ(reader::readPropertyLists(Bytes{}, text).damage, "");
}

}  // namespace
