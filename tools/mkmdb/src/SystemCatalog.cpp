#include "SystemCatalog.h"

#include <stdexcept>

#include "mkmdb/Writer.h"

namespace mkmdb {

namespace {
// 255 is the greatest text length TableLayout::of accepts.
Column text255(std::u16string name) { return Column::text(std::move(name), 255); }
Column of(std::u16string name, Kind kind) { return Column::of(std::move(name), kind); }
// An absent string becomes a default Value, while a string that is present but empty is still
// passed on as text.
Value optionalText(const std::optional<std::u16string>& s) { return s ? Value{*s} : Value{}; }
}  // namespace

TableDescription catalogTableDescription() {
    TableDescription t;
    t.name = u"MSysObjects";
    t.flags = flags::System;
    // Separate from the flags: this selects the table type byte in the definition page, whereas
    // flags is the catalogue's flag word.
    t.systemTable = true;
    t.columns = {of(u"Id", Kind::LongInteger),   of(u"ParentId", Kind::LongInteger),
                 text255(u"Name"),                of(u"Type", Kind::Integer),
                 of(u"DateCreate", Kind::DateTime), of(u"DateUpdate", Kind::DateTime),
                 Column{u"Owner", Kind::Binary, 255}, of(u"Flags", Kind::LongInteger),
                 of(u"Database", Kind::Memo),     of(u"Connect", Kind::Memo),
                 text255(u"ForeignName"),          Column{u"RmtInfoShort", Kind::Binary, 255},
                 of(u"RmtInfoLong", Kind::Ole),    of(u"Lv", Kind::Ole),
                 of(u"LvProp", Kind::Ole),         of(u"LvModule", Kind::Ole),
                 of(u"LvExtra", Kind::Ole)};
    return t;
}

// Values are matched to columns by position, so all 17 must be here in the order of
// catalogTableDescription, with null holding the place of columns that have no source in
// CatalogRow. Both date columns get the same date.
std::vector<Value> catalogRecord(const CatalogRow& row, double date) {
    return {std::int64_t{row.id},
            std::int64_t{row.parentId},
            row.name,
            std::int64_t{row.type},
            Date{date},
            Date{date},
            null,
            std::int64_t{std::int32_t(row.flags)},
            optionalText(row.database),
            optionalText(row.connect),
            optionalText(row.foreignName),
            null,
            null,
            null,
            row.properties ? Value{*row.properties} : null,
            null,
            null};
}

std::vector<TableDescription> standardSystemTables() {
    // Sets systemTable for each table, so that only the flag word and the columns differ between
    // them.
    auto system = [](std::u16string name, std::uint32_t flagWord, std::vector<Column> columns) {
        TableDescription t;
        t.name = std::move(name);
        t.flags = flagWord;
        t.systemTable = true;
        t.columns = std::move(columns);
        return t;
    };
    return {
        system(u"MSysACEs", flags::System,
               {of(u"ACM", Kind::LongInteger), of(u"FInheritable", Kind::YesNo), of(u"ObjectId", Kind::LongInteger),
                Column{u"SID", Kind::Binary, 255}}),
        system(u"MSysQueries", flags::System,
               {of(u"Attribute", Kind::Byte), of(u"Expression", Kind::Memo), of(u"Flag", Kind::Integer),
                of(u"LvExtra", Kind::Ole), text255(u"Name1"), text255(u"Name2"), of(u"ObjectId", Kind::LongInteger),
                Column{u"Order", Kind::Binary, 255}}),
        system(u"MSysRelationships", flags::System,
               {of(u"ccolumn", Kind::LongInteger), of(u"grbit", Kind::LongInteger), of(u"icolumn", Kind::LongInteger),
                text255(u"szColumn"), text255(u"szObject"), text255(u"szReferencedColumn"),
                text255(u"szReferencedObject"), text255(u"szRelationship")}),
        system(u"MSysAccessObjects", flags::SystemAlt, {of(u"Data", Kind::Ole), of(u"ID", Kind::LongInteger)}),
    };
}

std::vector<CatalogRow> leadingSystemObjects() {
    return {
        {TablesContainerId, RootContainerId, u"Tables", objtype::Container, flags::System, {}, {}, {}, {}},
        {DatabasesContainerId, RootContainerId, u"Databases", objtype::Container, flags::System, {}, {}, {}, {}},
        {0x0F000003, RootContainerId, u"Relationships", objtype::Container, flags::System, {}, {}, {}, {}},
        {0x10000000, DatabasesContainerId, u"MSysDb", objtype::DatabaseProperties, flags::System, {}, {}, {}, {}},
    };
}

std::vector<CatalogRow> trailingSystemObjects() {
    std::vector<CatalogRow> rows;
    // Ids with the top bit set are negative as signed numbers. Forms gets -2147483646 and each
    // following name the next id up, so the order of the names decides their ids.
    std::int32_t id = std::int32_t(0x80000002u);
    for (const char16_t* name : {u"Forms", u"Reports", u"Scripts", u"Modules", u"SysRel", u"DataAccessPages"})
        rows.push_back({id++, RootContainerId, name, objtype::Container, flags::None, {}, {}, {}, {}});
    return rows;
}

TableDescription systemTableDescription(std::u16string_view name) {
    for (TableDescription& table : standardSystemTables())
        if (table.name == name) return std::move(table);
    throw std::invalid_argument("no system table of that name");
}

}  // namespace mkmdb
