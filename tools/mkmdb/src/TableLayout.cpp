#include "TableLayout.h"

#include "mkmdb/Value.h"

#include <set>
#include <stdexcept>
#include <string>

namespace mkmdb {

namespace {

struct KindInfo {
    std::uint8_t type;
    bool fixed;
    std::uint16_t size;  // fixed size; 0 where it depends on the column
};

KindInfo infoOf(Kind kind) {
    switch (kind) {
    case Kind::YesNo: return {0x01, true, 0};
    case Kind::Byte: return {0x02, true, 1};
    case Kind::Integer: return {0x03, true, 2};
    case Kind::LongInteger: return {0x04, true, 4};
    case Kind::Currency: return {0x05, true, 8};
    case Kind::Single: return {0x06, true, 4};
    case Kind::Double: return {0x07, true, 8};
    case Kind::DateTime: return {0x08, true, 8};
    case Kind::Binary: return {0x09, false, 0};
    case Kind::Text: return {0x0A, false, 0};
    case Kind::Ole: return {0x0B, false, 0};
    case Kind::Memo: return {0x0C, false, 0};
    case Kind::ReplicationId: return {0x0F, true, 16};
    case Kind::Decimal: return {0x10, true, 17};
    }
    // Reached only by a value that is none of the cases above, such as an integer cast to Kind.
    throw std::invalid_argument("unknown column kind");
}

// Folds only ASCII letters, so "Id" and "ID" count as duplicates while accented letters that
// differ in case do not.
std::u16string folded(const std::u16string& name) {
    std::u16string out = name;
    for (auto& c : out)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return out;
}

constexpr std::uint8_t IndexUnique = 0x01;
constexpr std::uint8_t IndexIgnoreNulls = 0x02;
constexpr std::uint8_t IndexRequired = 0x08;
constexpr std::size_t MaxIndexColumns = 10;

void indexLayouts(const TableDescription& description, const std::string& table, TableLayout& layout) {
    if (description.indexes.size() > 255) throw std::invalid_argument("a table has at most 255 indexes: " + table);
    std::set<std::u16string> names;
    bool primary = false;
    for (const Index& index : description.indexes) {
        const std::string where = table + " index " + utf8(index.name);
        if (index.name.empty() || index.name.size() > 64)
            throw std::invalid_argument("index name must have 1 to 64 characters: " + where);
        if (!names.insert(folded(index.name)).second) throw std::invalid_argument("duplicate index name: " + where);
        if (index.columns.empty() || index.columns.size() > MaxIndexColumns)
            throw std::invalid_argument("an index has 1 to 10 columns: " + where);
        if (index.primary && primary) throw std::invalid_argument("a table has at most one primary key: " + where);
        if (index.primary && index.foreignKey)
            throw std::invalid_argument("an index is a primary key or a relationship's, not both: " + where);
        primary |= index.primary;

        RealIndexLayout real;
        std::set<std::uint16_t> used;
        for (const IndexColumn& key : index.columns) {
            std::size_t number = description.columns.size();
            for (std::size_t i = 0; i < description.columns.size(); ++i)
                if (folded(description.columns[i].name) == folded(key.column)) number = i;
            if (number == description.columns.size())
                throw std::invalid_argument("no such column: " + where + " " + utf8(key.column));
            if (!used.insert(std::uint16_t(number)).second)
                throw std::invalid_argument("a column appears twice: " + where + " " + utf8(key.column));
            real.columns.emplace_back(std::uint16_t(number), key.descending);
        }
        if (index.unique || index.primary) real.flags |= IndexUnique;
        if (index.ignoreNulls) real.flags |= IndexIgnoreNulls;
        if (index.required || index.primary) real.flags |= IndexRequired;

        if (index.sharesWith) {
            std::size_t earlier = 0;
            while (earlier < layout.realIndexOf.size() &&
                   folded(description.indexes[earlier].name) != folded(*index.sharesWith))
                ++earlier;
            if (earlier == layout.realIndexOf.size())
                throw std::invalid_argument("no earlier index " + utf8(*index.sharesWith) + " to share: " + where);
            const std::uint32_t shared = layout.realIndexOf[earlier];
            if (layout.realIndexes[shared].columns != real.columns || layout.realIndexes[shared].flags != real.flags)
                throw std::invalid_argument("a shared real index has the same columns and flags: " + where);
            layout.realIndexOf.push_back(shared);
            continue;
        }
        layout.realIndexOf.push_back(std::uint32_t(layout.realIndexes.size()));
        layout.realIndexes.push_back(std::move(real));
    }
}

}  // namespace

TableLayout TableLayout::of(const TableDescription& description) {
    const std::string table = description.name.empty() ? std::string("(unnamed)") : utf8(description.name);
    if (description.name.empty() || description.name.size() > 64)
        throw std::invalid_argument("table name must have 1 to 64 characters: " + table);
    if (description.columns.empty() || description.columns.size() > 255)
        throw std::invalid_argument("table must have 1 to 255 columns: " + table);

    TableLayout layout;
    std::set<std::u16string> names;
    for (const Column& c : description.columns) {
        const std::string where = table + "." + utf8(c.name);
        if (c.name.empty() || c.name.size() > 64)
            throw std::invalid_argument("column name must have 1 to 64 characters: " + where);
        if (!names.insert(folded(c.name)).second) throw std::invalid_argument("duplicate column name: " + where);

        const KindInfo info = infoOf(c.kind);
        ColumnLayout col;
        col.type = info.type;
        col.fixed = info.fixed;
        col.length = info.size;
        if (c.kind == Kind::YesNo) col.length = 1;  // declared 1, takes no room: its value is its null bit
        if (c.kind == Kind::Text || c.kind == Kind::Binary) {
            if (c.maxLength < 1 || c.maxLength > 255)
                throw std::invalid_argument("length must be 1 to 255: " + where);
            col.length = std::uint16_t(c.kind == Kind::Text ? 2 * c.maxLength : c.maxLength);
        }
        if (c.kind == Kind::Decimal && (c.precision < 1 || c.precision > 28 || c.scale < 0 || c.scale > c.precision))
            throw std::invalid_argument("precision must be 1 to 28 and scale 0 to precision: " + where);

        if (c.autoNumber == AutoNumber::Increment && c.kind != Kind::LongInteger)
            throw std::invalid_argument("an incrementing AutoNumber is a Long Integer: " + where);
        if (c.autoNumber == AutoNumber::ReplicationId && c.kind != Kind::ReplicationId)
            throw std::invalid_argument("an AutoNumber Replication ID is a Replication ID column: " + where);
        if (c.autoNumber == AutoNumber::Increment) {
            if (layout.autoIncrementColumn) throw std::invalid_argument("a table has at most one incrementing AutoNumber: " + where);
            layout.autoIncrementColumn = layout.columns.size();
        }

        if (col.fixed) {
            col.fixedOffset = layout.fixedSize;
            if (c.kind != Kind::YesNo) layout.fixedSize = std::uint16_t(layout.fixedSize + col.length);
        } else {
            col.varIndex = layout.varCount++;
        }
        layout.columns.push_back(col);
    }
    indexLayouts(description, table, layout);
    return layout;
}

}  // namespace mkmdb
