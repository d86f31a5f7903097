// The reader over libmdb: the catalogue is read from its table (whose
// definition is always on page 2) with the same cursor as every other table,
// and long values by following their pages directly.

#include "reader/MdbReader.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <span>

#include "reader/DataPage.h"
#include "reader/FileHeader.h"
#include "reader/MdbCursor.h"
#include "reader/MdbSession.h"
#include "reader/MdbTable.h"
#include "reader/PropertyList.h"
#include "readerlink/JetFormat.h"
#include "readerlink/Reader.h"
#include "readerlink/TextDecoder.h"

namespace reader {

using namespace readerlink;

namespace {

using format::kLongValueChainData;
using format::kLongValueHeader;
using format::kLongValueInline;
using format::kLongValueLength;
using format::kLongValueOneRow;

// The bytes of a field that is not null; the cursor gives fields within
// their record.
std::span<const std::uint8_t> fieldBytes(const Record& record, const FieldSpan& field) {
    assert(!field.null && field.offset + std::uint64_t{field.size} <= record.bytes.size());
    return std::span(record.bytes).subspan(field.offset, field.size);
}

std::uint32_t fieldU32(const Record& record, const FieldSpan& field) {
    return field.null || field.size < 4 ? 0 : readU32(fieldBytes(record, field), 0);
}

// The long value reference: the length word, then the pointer to its row.
static_assert(format::kLongValuePointerOffset >= 4 && format::kLongValuePointerOffset + 4 <= kLongValueHeader);
// A row of a chain starts with the pointer to the next row.
static_assert(kLongValueChainData >= 4);

class MdbReader : public Reader {
public:
    explicit MdbReader(std::shared_ptr<MdbSession> session) : session_(std::move(session)) {
        readCatalog();
    }

    const std::vector<CatalogEntry>& catalog() const override { return catalog_; }
    TextFormat textFormat() const override { return session_->textFormat(); }

    TableInfo table(const CatalogEntry& entry) override { return known(entry.definitionPage).info; }

    std::unique_ptr<Cursor> records(const CatalogEntry& entry) override {
        const KnownTable& table = known(entry.definitionPage);
        if (table.foreign) return std::make_unique<NoRecords>();
        return std::make_unique<MdbCursor>(session_, table.table);
    }

    std::vector<std::uint8_t> longValue(std::span<const std::uint8_t> field) override;

    DatabaseDesign design() override {
        if (!design_) design_ = readDesign();
        return *design_;
    }

private:
    // A table's definition as read once, and what the reader answers for it.
    struct KnownTable {
        std::shared_ptr<const MdbTable> table;
        TableInfo info;  // its record count bounded by its row slots
        // The definition is not the table's (another table's definition is
        // where the catalogue says the user table's is).
        bool foreign = false;
    };

    // The cursor over a table whose records cannot be told: none.
    class NoRecords : public Cursor {
    public:
        bool next(Record&) override { return false; }
        bool damaged() const override { return true; }
    };

    const KnownTable& known(std::uint32_t definitionPage);
    void readCatalog();
    bool listedAsUserTable(std::uint32_t definitionPage) const;
    bool copiesAnotherDefinition(std::uint32_t definitionPage);
    const std::set<std::uint32_t>& ownersOfRecords();
    void readProperties(std::uint32_t definitionPage, TableInfo& info);
    static void settleRecordCount(const MdbTable& table, TableInfo& info);
    struct FieldReader;
    DatabaseDesign readDesign();
    const CatalogEntry* systemTable(std::u16string_view name) const;
    void readRelationships(const CatalogEntry& table, DatabaseDesign& design);
    void readQueryRows(const CatalogEntry& table, DatabaseDesign& design);
    std::span<const std::uint8_t> longValueRow(std::uint32_t pointer);

    std::shared_ptr<MdbSession> session_;
    std::vector<CatalogEntry> catalog_;
    // Each entry's Id as the catalogue holds it (the saved queries' rows
    // name their query by it), in catalogue order.
    std::vector<std::int32_t> catalogIds_;
    // The relationships and saved queries, read when first asked for.
    std::optional<DatabaseDesign> design_;
    std::vector<std::uint8_t> longValuePage_;
    // The tables read so far, by definition page: each definition is read,
    // and its usage map walked, once; its table answers and its cursors
    // share it. (Listing the tables reads the catalogue alone, so that a
    // database of thousands of tables opens quickly.) A definition that
    // cannot be read is not kept: asking again fails again.
    std::map<std::uint32_t, KnownTable> known_;
    // The catalogue's property list field (LvProp: a long value reference,
    // or the list itself) of each table that has one, by definition page;
    // read when the table is.
    std::map<std::uint32_t, std::vector<std::uint8_t>> propertyFields_;
    // The owners named by the file's data pages that hold undeleted rows,
    // looked for once, when first needed.
    std::optional<std::set<std::uint32_t>> ownersOfRecords_;
};

const MdbReader::KnownTable& MdbReader::known(std::uint32_t definitionPage) {
    if (auto it = known_.find(definitionPage); it != known_.end()) return it->second;
    KnownTable table;
    table.table = std::make_shared<const MdbTable>(*session_, definitionPage);
    table.info = table.table->info();
    // A definition swapped with, or copied from, one of the engine's own
    // tables gives neither its columns nor its records for the user table:
    // nothing of the table can be told. So does another table's definition
    // in its place, which where it has no row slots shows otherwise (a
    // table's pages name their own definition as owner, so those of another
    // are left out): another definition page repeats it byte for byte, or
    // data pages with records name this page as their owner while its usage
    // map lists none.
    const bool user = listedAsUserTable(definitionPage);
    table.foreign = user && (table.table->systemDefinition() ||
                             (table.table->rowSlots() == 0 &&
                              (copiesAnotherDefinition(definitionPage) || ownersOfRecords().contains(definitionPage))));
    if (table.foreign) {
        table.info.columns.clear();
        table.info.indexes.clear();
        table.info.recordCount = 0;
        table.info.damaged = true;
    } else {
        settleRecordCount(*table.table, table.info);
    }
    // What reads the table relies on it (and the engine refuses a reader
    // whose count is above them).
    assert(table.info.recordCount <= table.info.rowSlots);
    readProperties(definitionPage, table.info);
    return known_.emplace(definitionPage, std::move(table)).first->second;
}

void MdbReader::readCatalog() {
    const std::shared_ptr<const MdbTable> table = known(format::kCatalogDefinitionPage).table;
    const std::vector<Column>& columns = table->info().columns;
    auto find = [&](std::u16string_view name) -> std::size_t {
        auto it = std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; });
        if (it == columns.end()) session_->damaged("a catalogue without its columns");
        return static_cast<std::size_t>(it - columns.begin());
    };
    const std::size_t id = find(u"Id");
    const std::size_t name = find(u"Name");
    const std::size_t type = find(u"Type");
    const std::size_t flags = find(u"Flags");
    // Older catalogues may lack the property lists.
    const auto lvProp = std::find_if(columns.begin(), columns.end(), [](const Column& c) { return c.name == u"LvProp"; });
    const std::size_t properties = static_cast<std::size_t>(lvProp - columns.begin());

    TextDecoder text(session_->textFormat());
    MdbCursor cursor(session_, table);
    Record record;
    while (cursor.next(record)) {
        const FieldSpan& nameField = record.fields[name];
        const FieldSpan& typeField = record.fields[type];
        if (nameField.null || typeField.null || typeField.size < 2) continue;
        CatalogEntry entry;
        text.decode(fieldBytes(record, nameField), entry.name);
        entry.type = static_cast<std::int16_t>(readU16(fieldBytes(record, typeField), 0));
        entry.flags = fieldU32(record, record.fields[flags]);
        const std::uint32_t rawId = fieldU32(record, record.fields[id]);
        entry.definitionPage = rawId & format::kCatalogIdPageMask;
        if (entry.type == format::kObjectTable && properties < columns.size() && !record.fields[properties].null) {
            const auto bytes = fieldBytes(record, record.fields[properties]);
            propertyFields_[entry.definitionPage].assign(bytes.begin(), bytes.end());
        }
        catalog_.push_back(std::move(entry));
        catalogIds_.push_back(static_cast<std::int32_t>(rawId));
    }
}

// The table's property list: the table's own properties, each column's,
// and the columns it marks Required. The list is no part of the records:
// one that cannot be read gives what it held before the fault, and the
// design's damage says so.
void MdbReader::readProperties(std::uint32_t definitionPage, TableInfo& info) {
    const auto field = propertyFields_.find(definitionPage);
    if (field == propertyFields_.end()) return;
    PropertyLists lists;
    try {
        const std::vector<std::uint8_t> list = longValue(field->second);
        TextDecoder text(session_->textFormat());
        lists = readPropertyLists(list, text);
    } catch (const ReadError& error) {
        lists.damage = std::string("a property list that cannot be read (") + error.what() + ")";
    }
    if (!lists.damage.empty()) info.designDamage += (info.designDamage.empty() ? "" : "; ") + lists.damage;
    info.properties = std::move(lists.table);
    for (Column& column : info.columns) {
        column.required = false;
        for (PropertyLists::Object& object : lists.columns) {
            if (object.name != column.name || object.name.empty()) continue;
            column.properties = std::move(object.properties);
            column.required = std::any_of(column.properties.begin(), column.properties.end(), [](const Property& p) {
                return p.name == u"Required" && p.kind == columnkind::ColumnKind::Boolean && !p.bytes.empty() &&
                       p.bytes[0] != 0;
            });
            break;
        }
    }
}

bool MdbReader::listedAsUserTable(std::uint32_t definitionPage) const {
    return std::any_of(catalog_.begin(), catalog_.end(), [definitionPage](const CatalogEntry& entry) {
        return entry.definitionPage == definitionPage && entry.type == format::kObjectTable &&
               (entry.flags & format::kCatalogSystemFlags) == 0;
    });
}

// Whether another table of the catalogue has a definition page of the same
// bytes. (Each table's definition points to a usage map of its own: two
// whole tables never have the same.)
bool MdbReader::copiesAnotherDefinition(std::uint32_t definitionPage) {
    std::vector<std::uint8_t> mine, other;
    session_->copyPage(definitionPage, mine);
    std::set<std::uint32_t> seen{definitionPage};
    for (const CatalogEntry& entry : catalog_) {
        if (entry.type != format::kObjectTable || !seen.insert(entry.definitionPage).second) continue;
        if (entry.definitionPage == 0 || entry.definitionPage >= session_->pageCount()) continue;
        session_->copyPage(entry.definitionPage, other);
        if (other == mine) return true;
    }
    return false;
}

// Every page of the file but the header is looked at.
const std::set<std::uint32_t>& MdbReader::ownersOfRecords() {
    if (ownersOfRecords_) return *ownersOfRecords_;
    std::vector<std::uint32_t> pages(session_->pageCount() - 1);
    std::iota(pages.begin(), pages.end(), 1u);
    std::set<std::uint32_t> owners;
    session_->visitPages(pages, [&](std::uint32_t, std::span<const std::uint8_t> bytes) {
        const DataPage page(bytes, session_->rowCountOffset());
        if (page.isData() && page.owner() < session_->pageCount() && page.liveSlots() > 0) owners.insert(page.owner());
    });
    return *(ownersOfRecords_ = std::move(owners));
}

// The definition's record count sizes what reads the table, so it is
// checked against the table's row slots first, which no reading exceeds. A
// user table's count is its records in a whole file: a count above the row
// slots is damage and becomes theirs, one below them is damage too (the
// records beyond it are still read). The engine does not keep the count of
// its own tables (61 for 64 records in a real file): theirs is that of
// their row slots. Pages left out of the table are damage as well.
void MdbReader::settleRecordCount(const MdbTable& table, TableInfo& info) {
    constexpr std::uint64_t kMostCount = 0x7FFFFFFF;
    const std::uint64_t slots = table.rowSlots();
    info.rowSlots = static_cast<std::uint32_t>(std::min<std::uint64_t>(slots, 0xFFFFFFFF));
    if (table.pagesPassedOver()) info.damaged = true;
    if (table.systemDefinition()) {
        info.recordCount = info.storedCount = static_cast<std::uint32_t>(std::min(slots, kMostCount));
        return;
    }
    if (info.recordCount != slots) info.damaged = true;
    info.recordCount = static_cast<std::uint32_t>(std::min({std::uint64_t{info.recordCount}, slots, kMostCount}));
}

// The engine's own table of that name (a table entry with the system flags).
const CatalogEntry* MdbReader::systemTable(std::u16string_view name) const {
    for (const CatalogEntry& entry : catalog_)
        if (entry.type == format::kObjectTable && (entry.flags & format::kCatalogSystemFlags) != 0 && entry.name == name)
            return &entry;
    return nullptr;
}

namespace {

void addDamage(DatabaseDesign& design, const std::string& what) {
    design.damaged = true;
    if (!design.damage.empty()) design.damage += "; ";
    design.damage += what;
}

// The columns of one of the engine's own tables that the design needs, by
// name and kind; a table without one of them is not read.
class SystemColumns {
public:
    SystemColumns(const TableInfo& info, std::string table) : info_(info), table_(std::move(table)) {}
    // The column's place, or none (and `missing` names it).
    std::size_t find(std::u16string_view name, columnkind::ColumnKind kind, const char* what) {
        for (std::size_t i = 0; i < info_.columns.size(); ++i)
            if (info_.columns[i].name == name && info_.columns[i].kind == kind) return i;
        if (missing_.empty()) missing_ = table_ + " without its column " + what;
        return 0;
    }
    const std::string& missing() const { return missing_; }

private:
    const TableInfo& info_;
    std::string table_;
    std::string missing_;
};

}  // namespace

// The fields of the engine's own tables that the design reads: texts (a
// Memo's through its long value), numbers, bytes. A field too short for its
// number is Null.
struct MdbReader::FieldReader {
    MdbReader& reader;
    TextDecoder text;
    const Record* record = nullptr;

    bool null(std::size_t column) const { return record->fields[column].null; }
    std::u16string textOf(std::size_t column) {
        std::u16string out;
        if (!null(column)) text.decode(fieldBytes(*record, record->fields[column]), out);
        return out;
    }
    std::u16string memoOf(std::size_t column) {
        std::u16string out;
        if (null(column)) return out;
        const std::vector<std::uint8_t> value = reader.longValue(fieldBytes(*record, record->fields[column]));
        text.decode(value, out);
        // Access ends some of these texts (a pass-through query's SQL) with
        // a zero, which is no part of them.
        while (!out.empty() && out.back() == u'\0') out.pop_back();
        return out;
    }
    std::optional<std::uint32_t> u32Of(std::size_t column) const {
        const FieldSpan& field = record->fields[column];
        if (field.null || field.size < 4) return std::nullopt;
        return readU32(fieldBytes(*record, field), 0);
    }
    std::optional<std::uint16_t> u16Of(std::size_t column) const {
        const FieldSpan& field = record->fields[column];
        if (field.null || field.size < 2) return std::nullopt;
        return readU16(fieldBytes(*record, field), 0);
    }
    std::optional<std::uint8_t> u8Of(std::size_t column) const {
        const FieldSpan& field = record->fields[column];
        if (field.null || field.size < 1) return std::nullopt;
        return fieldBytes(*record, field)[0];
    }
    std::vector<std::uint8_t> bytesOf(std::size_t column) const {
        if (null(column)) return {};
        const auto bytes = fieldBytes(*record, record->fields[column]);
        return {bytes.begin(), bytes.end()};
    }
};

DatabaseDesign MdbReader::readDesign() {
    DatabaseDesign design;
    for (std::size_t i = 0; i < catalog_.size(); ++i) {
        if (catalog_[i].type != format::kObjectQuery) continue;
        design.queries.push_back({catalog_[i].name, catalogIds_[i], catalog_[i].flags, {}});
    }
    // A database without these tables has no relationships, or no rows
    // for its queries.
    if (const CatalogEntry* table = systemTable(u"MSysRelationships")) {
        try {
            readRelationships(*table, design);
        } catch (const ReadError& error) {
            addDamage(design, std::string("MSysRelationships cannot be read (") + error.what() + ")");
        }
    }
    if (const CatalogEntry* table = systemTable(u"MSysQueries")) {
        try {
            readQueryRows(*table, design);
        } catch (const ReadError& error) {
            addDamage(design, std::string("MSysQueries cannot be read (") + error.what() + ")");
        }
    }
    return design;
}

// A relationship's rows, one for each pair of columns, gathered by its name
// in the order the table first names each; one whose rows do not make
// every pair once (icolumn from 0 to ccolumn - 1), name other tables than
// its first row, or tables the catalogue does not have, is left out.
void MdbReader::readRelationships(const CatalogEntry& table, DatabaseDesign& design) {
    const KnownTable& known = this->known(table.definitionPage);
    SystemColumns columns(known.info, "MSysRelationships");
    using columnkind::ColumnKind;
    const std::size_t name = columns.find(u"szRelationship", ColumnKind::Text, "szRelationship");
    const std::size_t grbit = columns.find(u"grbit", ColumnKind::Long, "grbit");
    const std::size_t count = columns.find(u"ccolumn", ColumnKind::Long, "ccolumn");
    const std::size_t place = columns.find(u"icolumn", ColumnKind::Long, "icolumn");
    const std::size_t object = columns.find(u"szObject", ColumnKind::Text, "szObject");
    const std::size_t column = columns.find(u"szColumn", ColumnKind::Text, "szColumn");
    const std::size_t referenced = columns.find(u"szReferencedObject", ColumnKind::Text, "szReferencedObject");
    const std::size_t referencedColumn =
        columns.find(u"szReferencedColumn", ColumnKind::Text, "szReferencedColumn");
    if (!columns.missing().empty()) {
        addDamage(design, columns.missing());
        return;
    }
    struct Gathered {
        Relationship relationship;
        std::uint32_t count = 0;
        std::vector<std::optional<Relationship::Columns>> pairs;
        bool broken = false;
    };
    std::vector<Gathered> gathered;
    FieldReader fields{*this, TextDecoder(session_->textFormat())};
    MdbCursor cursor(session_, known.table);
    Record record;
    std::size_t rowsLeftOut = 0;
    try {
        while (cursor.next(record)) {
            fields.record = &record;
            const std::optional<std::uint32_t> ccolumn = fields.u32Of(count);
            const std::optional<std::uint32_t> icolumn = fields.u32Of(place);
            if (fields.null(name) || !ccolumn || !icolumn) {
                ++rowsLeftOut;
                continue;
            }
            const std::u16string relationshipName = fields.textOf(name);
            auto it = std::find_if(gathered.begin(), gathered.end(),
                                   [&](const Gathered& g) { return g.relationship.name == relationshipName; });
            if (it == gathered.end()) {
                Gathered g;
                g.relationship.name = relationshipName;
                g.relationship.table = fields.textOf(object);
                g.relationship.referencedTable = fields.textOf(referenced);
                g.relationship.flags = fields.u32Of(grbit).value_or(0);
                g.count = *ccolumn;
                // A count beyond the table's rows cannot be whole; it is
                // not made room for.
                g.broken = *ccolumn == 0 || *ccolumn > known.info.rowSlots;
                if (!g.broken) g.pairs.resize(*ccolumn);
                gathered.push_back(std::move(g));
                it = gathered.end() - 1;
            }
            Gathered& g = *it;
            if (g.broken) continue;
            if (*ccolumn != g.count || *icolumn >= g.count || g.pairs[*icolumn] ||
                fields.textOf(object) != g.relationship.table ||
                fields.textOf(referenced) != g.relationship.referencedTable) {
                g.broken = true;
                continue;
            }
            g.pairs[*icolumn] = Relationship::Columns{fields.textOf(column), fields.textOf(referencedColumn)};
        }
    } catch (const ReadError& error) {
        addDamage(design, std::string("MSysRelationships could not be read whole (") + error.what() + ")");
    }
    if (cursor.damaged()) addDamage(design, "a part of MSysRelationships could not be read");
    if (rowsLeftOut > 0) addDamage(design, std::to_string(rowsLeftOut) + " rows of MSysRelationships without their name or column count");
    auto inCatalog = [this](const std::u16string& name) {
        return std::any_of(catalog_.begin(), catalog_.end(), [&](const CatalogEntry& e) {
            return e.name == name && (e.type == format::kObjectTable || e.type == format::kObjectLinkedTable ||
                                      e.type == format::kObjectLinkedOdbcTable);
        });
    };
    for (std::size_t i = 0; i < gathered.size(); ++i) {
        Gathered& g = gathered[i];
        const std::string which = "relationship " + std::to_string(i + 1) + " of MSysRelationships";
        if (!g.broken && std::any_of(g.pairs.begin(), g.pairs.end(), [](const auto& p) { return !p; })) g.broken = true;
        if (g.broken) {
            addDamage(design, which + ": its rows do not make each pair of columns once");
            continue;
        }
        if (!inCatalog(g.relationship.table) || !inCatalog(g.relationship.referencedTable)) {
            addDamage(design, which + " names a table the catalogue does not have");
            continue;
        }
        for (auto& pair : g.pairs) g.relationship.columns.push_back(std::move(*pair));
        design.relationships.push_back(std::move(g.relationship));
    }
}

// The rows of MSysQueries, each given to the saved query its ObjectId
// names (a catalogue entry of type 5), in the table's order.
void MdbReader::readQueryRows(const CatalogEntry& table, DatabaseDesign& design) {
    const KnownTable& known = this->known(table.definitionPage);
    SystemColumns columns(known.info, "MSysQueries");
    using columnkind::ColumnKind;
    const std::size_t objectId = columns.find(u"ObjectId", ColumnKind::Long, "ObjectId");
    const std::size_t attribute = columns.find(u"Attribute", ColumnKind::Byte, "Attribute");
    const std::size_t order = columns.find(u"Order", ColumnKind::Binary, "Order");
    const std::size_t name1 = columns.find(u"Name1", ColumnKind::Text, "Name1");
    const std::size_t name2 = columns.find(u"Name2", ColumnKind::Text, "Name2");
    const std::size_t expression = columns.find(u"Expression", ColumnKind::Memo, "Expression");
    const std::size_t flag = columns.find(u"Flag", ColumnKind::Integer, "Flag");
    if (!columns.missing().empty()) {
        addDamage(design, columns.missing());
        return;
    }
    std::map<std::int32_t, std::size_t> byId;
    for (std::size_t i = 0; i < design.queries.size(); ++i) byId.emplace(design.queries[i].objectId, i);
    FieldReader fields{*this, TextDecoder(session_->textFormat())};
    MdbCursor cursor(session_, known.table);
    Record record;
    std::size_t noQuery = 0, noAttribute = 0, noExpression = 0;
    try {
        while (cursor.next(record)) {
            fields.record = &record;
            const std::optional<std::uint32_t> id = fields.u32Of(objectId);
            const auto query = id ? byId.find(static_cast<std::int32_t>(*id)) : byId.end();
            if (query == byId.end()) {
                ++noQuery;
                continue;
            }
            const std::optional<std::uint8_t> kind = fields.u8Of(attribute);
            if (!kind) {
                ++noAttribute;
                continue;
            }
            QueryRow row;
            row.attribute = *kind;
            const std::optional<std::uint16_t> flagValue = fields.u16Of(flag);
            row.flagNull = !flagValue;
            row.flag = static_cast<std::int16_t>(flagValue.value_or(0));
            row.name1 = fields.textOf(name1);
            row.name2 = fields.textOf(name2);
            try {
                row.expression = fields.memoOf(expression);
            } catch (const ReadError&) {
                // Its long value cannot be read: the row is left out, the
                // others are read on.
                ++noExpression;
                continue;
            }
            row.order = fields.bytesOf(order);
            design.queries[query->second].rows.push_back(std::move(row));
        }
    } catch (const ReadError& error) {
        addDamage(design, std::string("MSysQueries could not be read whole (") + error.what() + ")");
    }
    if (cursor.damaged()) addDamage(design, "a part of MSysQueries could not be read");
    if (noQuery > 0) addDamage(design, std::to_string(noQuery) + " rows of MSysQueries naming no saved query");
    if (noAttribute > 0) addDamage(design, std::to_string(noAttribute) + " rows of MSysQueries without their attribute");
    if (noExpression > 0)
        addDamage(design, std::to_string(noExpression) + " rows of MSysQueries whose Expression cannot be read");
}

std::span<const std::uint8_t> MdbReader::longValueRow(std::uint32_t pointer) {
    const RowPointer at = rowPointer(pointer);
    session_->copyPage(at.page, longValuePage_);
    DataPage page(longValuePage_, session_->rowCountOffset());
    const RowSlot slot = page.slot(at.slot);
    if (!page.isData() || !slot.valid) session_->damaged("a long value that cannot be found");
    assert(slot.start < slot.end && slot.end <= longValuePage_.size());
    return std::span<const std::uint8_t>(longValuePage_).subspan(slot.start, slot.end - slot.start);
}

// A long value starts with its length and two flags: the value follows in
// the field itself, or fills one row elsewhere, or runs through a chain of
// rows each starting with a pointer to the next.
std::vector<std::uint8_t> MdbReader::longValue(std::span<const std::uint8_t> field) {
    if (field.size() < kLongValueHeader) session_->damaged("a long value without its reference");
    const std::uint32_t word = readU32(field, 0);
    const std::uint32_t length = word & kLongValueLength;
    // A value is never longer than the file could hold; a long one is
    // refused before anything is built.
    if (!(word & kLongValueInline) &&
        length > std::uint64_t{session_->pageSize()} * session_->pageCount())
        session_->damaged("a long value longer than the file");
    if (length > kMostValueBytes)
        throw ReadError(ReadFailure::ValueTooLarge, session_->path() + ": a value of " + std::to_string(length) + " bytes");
    if (word & kLongValueInline) {
        if (length > field.size() - kLongValueHeader) session_->damaged("a long value longer than its field");
        assert(kLongValueHeader + std::size_t{length} <= field.size());
        return std::vector<std::uint8_t>(field.begin() + kLongValueHeader, field.begin() + kLongValueHeader + length);
    }
    std::uint32_t pointer = readU32(field, format::kLongValuePointerOffset);
    if (word & kLongValueOneRow) {
        std::span<const std::uint8_t> row = longValueRow(pointer);
        if (row.size() < length) session_->damaged("a long value longer than its row");
        return std::vector<std::uint8_t>(row.begin(), row.begin() + length);
    }
    std::vector<std::uint8_t> value;
    value.reserve(length);
    // A chain that comes back to a row it has visited would never end.
    std::set<std::uint32_t> visited;
    while (value.size() < length) {
        if (!visited.insert(pointer).second) session_->damaged("a long value whose rows run in a loop");
        std::span<const std::uint8_t> row = longValueRow(pointer);
        const std::size_t take = row.size() < kLongValueChainData
                                     ? 0
                                     : std::min<std::size_t>(row.size() - kLongValueChainData, length - value.size());
        if (take == 0) session_->damaged("a long value row without bytes");
        assert(kLongValueChainData + take <= row.size() && value.size() + take <= length);
        value.insert(value.end(), row.begin() + kLongValueChainData,
                     row.begin() + kLongValueChainData + static_cast<std::ptrdiff_t>(take));
        pointer = readU32(row, 0);
        if (value.size() < length && pointer == 0) session_->damaged("a long value shorter than its length");
    }
    return value;
}

}  // namespace

std::unique_ptr<Reader> openReader(const std::string& path, std::u16string_view password) {
    return openReader(openDatabaseFile(path), password);
}

std::unique_ptr<Reader> openReader(DatabaseFile file, std::u16string_view password) {
    const FileHeader header = probeDatabaseFile(file, password);
    return std::make_unique<MdbReader>(std::make_shared<MdbSession>(std::move(file), header));
}

}  // namespace reader
