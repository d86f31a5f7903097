#include "mkmdb/Writer.h"

#include "HeaderPage.h"
#include "LongValueStore.h"
#include "PageFile.h"
#include "PropertyList.h"
#include "RecordEncoder.h"
#include "RowPage.h"
#include "SystemCatalog.h"
#include "TableDefinition.h"
#include "TableLayout.h"
#include "UsageMap.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace mkmdb {

struct TableState {
    TableState(PageFile& f, MapRowPages& m, const Options& o, const TableDescription& s, std::uint32_t page)
        : file(f),
          maps(m),
          description(s),
          layout(TableLayout::of(description)),
          definitionPage(page),
          longValues(f),
          encoder(description, layout, longValues, o.inlineLongValueMax),
          dataPage(page) {}

    void flushData() {
        // A table without rows takes no data page, and close() may call this when nothing is
        // pending.
        if (dataPage.empty()) return;
        const std::uint32_t n = file.allocate();
        file.write(n, dataPage.bytes());
        dataPages.add(n);
        dataPage.clear();
    }

    PageFile& file;
    MapRowPages& maps;
    const TableDescription& description;
    TableLayout layout;
    std::uint32_t definitionPage;
    LongValueStore longValues;
    RecordEncoder encoder;
    RowPage dataPage;
    PageSet dataPages;
    std::function<std::uint32_t(const std::u16string&)> pageOfTable;
    std::int64_t nextAutoNumber = 1;
    std::vector<Value> numbered;  // a record whose AutoNumber was empty, numbered
};

namespace {
// An index leaf page with no entries, of the table defined on `definitionPage`.
std::array<std::uint8_t, format::PageSize> emptyLeafPage(std::uint32_t definitionPage) {
    constexpr std::uint16_t kLeafFreeSpace = 0x0E20;  // all the room after the entry bitmap
    std::array<std::uint8_t, format::PageSize> page{};
    page[0] = format::PageIndexLeaf;
    page[1] = 0x01;
    format::put16(page.data() + 2, kLeafFreeSpace);
    format::put32(page.data() + 4, definitionPage);
    return page;
}

// The pages of `pages`, each moved a million pages on: past the end of any
// file that mkmdb writes for a test.
PageSet pastTheEnd(const PageSet& pages) {
    // 0x100000 is 1048576, so page 5 becomes page 1048581.
    constexpr std::uint32_t kDistance = 0x100000;
    PageSet moved;
    if (pages.empty()) return moved;
    for (std::uint32_t p = pages.first(); p <= pages.last(); ++p)
        if (pages.contains(p)) moved.add(p + kDistance);
    return moved;
}
}  // namespace

TableWriter::TableWriter(PageFile& file, MapRowPages& maps, const Options& options, TableDescription description,
                         std::uint32_t definitionPage, std::function<std::uint32_t(const std::u16string&)> pageOfTable)
    : description_(std::move(description)), definitionPage_(definitionPage) {
    state_ = std::make_unique<TableState>(file, maps, options, description_, definitionPage);
    state_->pageOfTable = std::move(pageOfTable);
}

TableWriter::~TableWriter() = default;

void TableWriter::addRow(std::span<const Value> values) {
    if (!state_) throw std::logic_error("table already closed: " + utf8(description_.name));
    if (rows_ >= 0xFFFFFFFFu) throw std::length_error("too many records in one table");
    TableState& s = *state_;
    std::int64_t taken = 0;
    if (const auto column = s.layout.autoIncrementColumn; column && *column < values.size()) {
        if (std::holds_alternative<std::monostate>(values[*column])) {
            s.numbered.assign(values.begin(), values.end());
            s.numbered[*column] = s.nextAutoNumber;
            values = s.numbered;
        }
        if (const auto* n = std::get_if<std::int64_t>(&values[*column])) taken = *n;
    }
    const auto row = s.encoder.encode(values);
    if (taken >= s.nextAutoNumber) s.nextAutoNumber = taken + 1;
    if (!s.dataPage.fits(row.size())) s.flushData();
    s.dataPage.add(row);
    ++rows_;
}

const TableDescription& TableWriter::description() const { return description_; }
std::uint64_t TableWriter::rowCount() const { return rows_; }
std::uint32_t TableWriter::definitionPage() const { return definitionPage_; }
bool TableWriter::closed() const { return !state_; }

void TableWriter::close() {
    if (!state_) return;
    const std::unique_ptr<TableState> done = std::move(state_);
    TableState& s = *done;
    s.flushData();
    s.longValues.flush();
    DefinitionMaps where;
    const PageSet& used = description_.pagesOutsideTheFile ? pastTheEnd(s.dataPages) : s.dataPages;
    where.used = s.maps.add(usageMapRow(used, s.file));
    where.free = s.maps.add(usageMapRow(PageSet{}, s.file));
    bool hasLongValues = false;
    for (const Column& c : description_.columns) hasLongValues |= c.kind == Kind::Memo || c.kind == Kind::Ole;
    if (hasLongValues) {
        where.longValueUsed = s.maps.add(usageMapRow(s.longValues.pages(), s.file));
        where.longValueFree = s.maps.add(usageMapRow(PageSet{}, s.file));
    }
    where.nextAutoNumber = std::uint32_t(s.nextAutoNumber);
    for (std::size_t r = 0; r < s.layout.realIndexes.size(); ++r) {
        const std::uint32_t root = s.file.allocate();
        s.file.write(root, emptyLeafPage(definitionPage_).data());
        PageSet pages;
        pages.add(root);
        where.indexUsed.push_back(s.maps.add(usageMapRow(pages, s.file)));
        where.indexRoot.push_back(root);
    }
    for (const Index& index : description_.indexes)
        where.linkedTablePage.push_back(index.link && s.pageOfTable ? s.pageOfTable(index.link->table) : 0);
    writeTableDefinition(s.file, definitionPage_, description_, s.layout, std::uint32_t(rows_), where);
}

struct DatabaseWriter::Impl {
    Impl(const std::string& path, Options o) : options(std::move(o)), file(path), maps(file) {}

    void catalogue(const TableWriter& t) {
        auto properties = propertyList(t.description());
        if (const auto cut = t.description().faults.propertyListLength; cut && properties && *cut < properties->size())
            properties->resize(*cut);
        catalog.push_back({std::int32_t(t.definitionPage()), TablesContainerId, t.description().name, objtype::Table,
                           t.description().flags, {}, {}, {}, std::move(properties)});
    }

    Options options;
    PageFile file;
    MapRowPages maps;
    std::vector<std::unique_ptr<TableWriter>> tables;
    std::vector<CatalogRow> catalog;  // in the order MSysObjects lists them
    std::int32_t nextObjectId = 0;
    bool finished = false;
};

namespace {
// Ids of catalogue objects that have no table definition point beyond the
// end of any file, so that no reader takes them for a table definition page.
std::int32_t objectId(std::int32_t sequence) { return std::int32_t(0x80000000u | (0x00FFFFFEu - std::uint32_t(sequence))); }
}  // namespace

namespace {
// Runs before Impl is constructed, so a password that is too long throws before the page file is
// created.
Options checked(Options options) {
    if (options.password.size() > 20) throw std::invalid_argument("a database password has at most 20 characters");
    return options;
}
}  // namespace

DatabaseWriter::DatabaseWriter(const std::string& path, Options options)
    : impl_(std::make_unique<Impl>(path, checked(std::move(options)))) {
    PageFile& f = impl_->file;
    f.allocate();  // 0: header
    f.allocate();  // 1: the database's own usage map
    f.allocate();  // 2: the catalogue's definition
    if (impl_->options.standardObjects) {
        for (const CatalogRow& row : leadingSystemObjects()) impl_->catalog.push_back(row);
        // The catalogue lists itself by hand, since its writer is made only in finish() and does
        // not pass through addTable().
        impl_->catalog.push_back({std::int32_t(CatalogDefinitionPage), TablesContainerId, u"MSysObjects",
                                  objtype::Table, flags::System, {}, {}, {}, {}});
        // addTable() appends the catalogue row itself, which puts these tables between the leading
        // and trailing objects.
        for (TableDescription& description : standardSystemTables()) addTable(std::move(description));
        for (const CatalogRow& row : trailingSystemObjects()) impl_->catalog.push_back(row);
    } else {
        impl_->catalog.push_back({std::int32_t(CatalogDefinitionPage), 0, u"MSysObjects", objtype::Table,
                                  flags::System, {}, {}, {}, {}});
    }
}

// An exception must not leave a destructor, so a failure here is lost; call finish() directly to
// see it.
DatabaseWriter::~DatabaseWriter() {
    if (impl_ && !impl_->finished) {
        try {
            finish();
        } catch (...) {
        }
    }
}

TableWriter& DatabaseWriter::addTable(TableDescription description) {
    if (impl_->finished) throw std::logic_error("database already finished");
    TableLayout::of(description);  // checks the table description before a page is taken
    const std::uint32_t page = impl_->file.allocate();
    Impl* d = impl_.get();
    const auto pageOfTable = [d](const std::u16string& name) -> std::uint32_t {
        for (const auto& t : d->tables)
            if (t->description().name == name) return t->definitionPage();
        return 0;
    };
    impl_->tables.push_back(std::unique_ptr<TableWriter>(
        new TableWriter(impl_->file, impl_->maps, impl_->options, std::move(description), page, pageOfTable)));
    impl_->catalogue(*impl_->tables.back());
    return *impl_->tables.back();
}

void DatabaseWriter::addCatalogEntry(CatalogEntry e) {
    if (impl_->finished) throw std::logic_error("database already finished");
    if (e.name.empty() || e.name.size() > 64) throw std::invalid_argument("catalogue name must have 1 to 64 characters");
    CatalogRow row;
    // Without a given id the sequence counts down: the first is 0x80FFFFFE, the next 0x80FFFFFD,
    // both negative as 32-bit integers.
    row.id = e.id ? *e.id : objectId(impl_->nextObjectId++);
    row.parentId = e.parentId ? *e.parentId : (impl_->options.standardObjects ? TablesContainerId : 0);
    row.name = std::move(e.name);
    row.type = e.type;
    row.flags = e.flags;
    row.database = std::move(e.database);
    row.connect = std::move(e.connect);
    row.foreignName = std::move(e.foreignName);
    impl_->catalog.push_back(std::move(row));
}

namespace {
TableWriter& systemTable(std::vector<std::unique_ptr<TableWriter>>& tables, std::u16string_view name) {
    for (auto& t : tables)
        if (t->description().systemTable && t->description().name == name) return *t;
    throw std::logic_error("no " + utf8(name) + " table: the database is written without the standard objects");
}

Value optional(const std::optional<std::u16string>& v) { return v ? Value{*v} : Value{}; }
Value optional(const std::optional<Bytes>& v) { return v ? Value{*v} : Value{}; }
}  // namespace

void DatabaseWriter::addRelationship(const Relationship& r) {
    if (impl_->finished) throw std::logic_error("database already finished");
    TableWriter& rows = systemTable(impl_->tables, u"MSysRelationships");
    if (r.name.empty()) throw std::invalid_argument("a relationship needs a name");
    if (r.columns.empty()) throw std::invalid_argument("relationship " + utf8(r.name) + " has no columns");
    const auto count = std::int64_t(r.columns.size());
    for (std::size_t i = 0; i < r.columns.size(); ++i)
        rows.addRow({count, std::int64_t{std::int32_t(r.grbit)}, std::int64_t(i), r.columns[i].column, r.table,
                     r.columns[i].referencedColumn, r.referencedTable, r.name});
}

std::int32_t DatabaseWriter::addQuery(const Query& q) {
    if (impl_->finished) throw std::logic_error("database already finished");
    TableWriter& rows = systemTable(impl_->tables, u"MSysQueries");
    CatalogEntry entry{q.name, objtype::Query, q.flags};
    entry.id = q.id ? *q.id : objectId(impl_->nextObjectId++);
    const std::int32_t id = *entry.id;
    addCatalogEntry(std::move(entry));
    for (const QueryRow& row : q.rows)
        rows.addRow({std::int64_t{row.attribute}, optional(row.expression), row.flag ? Value{*row.flag} : Value{},
                     optional(row.lvExtra), optional(row.name1), optional(row.name2), std::int64_t{id},
                     optional(row.order)});
    return id;
}

void DatabaseWriter::finish() {
    Impl& d = *impl_;
    if (d.finished) return;
    // Set before the work starts, so a finish() that throws is not run again by the destructor.
    d.finished = true;
    for (auto& t : d.tables) t->close();

    TableWriter catalog(d.file, d.maps, d.options, catalogTableDescription(), CatalogDefinitionPage);
    for (const CatalogRow& row : d.catalog) {
        const auto record = catalogRecord(row, d.options.createdDate);
        catalog.addRow(record);
    }
    catalog.close();
    // Must follow catalog.close(), which adds the last map rows.
    d.maps.flush();

    RowPage databaseMap(0);
    d.file.write(1, databaseMap.bytes());
    const auto header = headerPage(d.options.createdDate, d.options.password);
    d.file.write(0, header.data());
    d.file.close();
}

}  // namespace mkmdb
