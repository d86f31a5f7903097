#include "jet/TableDef.h"

#include "jet/AutomationObject.h"
#include "jet/Collection.h"
#include "jet/FieldDefinition.h"
#include "jet/Properties.h"
#include "jet/Recordset.h"

namespace jet {

namespace {

using platform::Variant;

// A column of a table definition: its name and definition (FieldDefinition.h;
// Precision and Scale are a Decimal's, 0 for other types), its attributes
// and the properties of the catalogue's list. It has no value: only a record
// set's fields do.
class ColumnField : public AutomationObject {
public:
    ColumnField(std::shared_ptr<DatabaseState> db, Column column)
        : AutomationObject(memberTable<kMembers>()), db_(std::move(db)), column_(std::move(column)) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        db_->ensureOpen();
        args.expectCount(0, 0);
        const bool decimal = column_.kind == columnkind::ColumnKind::Decimal;
        switch (id) {
        case kName: return Variant::fromString(column_.name);
        case kType: return Variant::fromI2(daoFieldType(column_));
        case kSize: return Variant::fromI4(daoFieldSize(column_, db_->reader->textFormat().unicode));
        case kRequired: return Variant::fromBool(column_.required);
        case kPrecision: return Variant::fromUI1(decimal ? column_.precision : 0);
        case kScale: return Variant::fromUI1(decimal ? column_.scale : 0);
        case kAttributes: return Variant::fromI4(daoFieldAttributes(column_));
        case kAllowZeroLength: return Variant::fromBool(allowsZeroLength(column_));
        case kDefaultValue: return Variant::fromString(defaultValue(column_));
        case kValidationRule: return Variant::fromString(propertyText(column_.properties, u"ValidationRule"));
        case kValidationText: return Variant::fromString(propertyText(column_.properties, u"ValidationText"));
        case kProperties: return propertyCollection(db_, properties());
        default: throw engineFailure(EngineError::InvalidOperation);
        }
    }

private:
    enum : platform::DISPID {
        kName = 1,
        kValue = 2,
        kType = 3,
        kSize = 4,
        kRequired = 5,
        kPrecision = 6,
        kScale = 7,
        kAttributes = 8,
        kAllowZeroLength = 9,
        kDefaultValue = 10,
        kValidationRule = 11,
        kValidationText = 12,
        kProperties = 13,
    };
    static constexpr Member kMembers[] = {{"Name", kName},
                                          {"Value", kValue},
                                          {"Type", kType},
                                          {"Size", kSize},
                                          {"Required", kRequired},
                                          {"Precision", kPrecision},
                                          {"Scale", kScale},
                                          {"Attributes", kAttributes},
                                          {"AllowZeroLength", kAllowZeroLength},
                                          {"DefaultValue", kDefaultValue},
                                          {"ValidationRule", kValidationRule},
                                          {"ValidationText", kValidationText},
                                          {"Properties", kProperties}};

    std::vector<PropertyItem> properties() const {
        const std::int16_t text = columnkind::daoNumber(columnkind::ColumnKind::Text);
        const std::int16_t boolean = columnkind::daoNumber(columnkind::ColumnKind::Boolean);
        const std::int16_t integer = columnkind::daoNumber(columnkind::ColumnKind::Integer);
        const std::int16_t longInteger = columnkind::daoNumber(columnkind::ColumnKind::Long);
        return propertyItems(
            {{u"Name", Variant::fromString(column_.name), text},
             {u"Type", Variant::fromI2(daoFieldType(column_)), integer},
             {u"Size", Variant::fromI4(daoFieldSize(column_, db_->reader->textFormat().unicode)), longInteger},
             {u"Attributes", Variant::fromI4(daoFieldAttributes(column_)), longInteger},
             {u"Required", Variant::fromBool(column_.required), boolean},
             {u"AllowZeroLength", Variant::fromBool(allowsZeroLength(column_)), boolean},
             {u"DefaultValue", Variant::fromString(defaultValue(column_)), text},
             {u"ValidationRule", Variant::fromString(propertyText(column_.properties, u"ValidationRule")), text},
             {u"ValidationText", Variant::fromString(propertyText(column_.properties, u"ValidationText")), text}},
            column_.properties);
    }

    std::shared_ptr<DatabaseState> db_;
    Column column_;
};

// A column of an index: its name and whether its keys descend.
class IndexField : public AutomationObject {
public:
    IndexField(std::shared_ptr<DatabaseState> db, std::u16string name, bool descending)
        : AutomationObject(memberTable<kMembers>()), db_(std::move(db)), name_(std::move(name)), descending_(descending) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        db_->ensureOpen();
        args.expectCount(0, 0);
        if (id == kName) return Variant::fromString(name_);
        return Variant::fromI4(descending_ ? kDescending : 0);
    }

private:
    static constexpr std::int32_t kDescending = 1;  // dbDescending
    enum : platform::DISPID { kName = 1, kAttributes = 2 };
    static constexpr Member kMembers[] = {{"Name", kName}, {"Attributes", kAttributes}};

    std::shared_ptr<DatabaseState> db_;
    std::u16string name_;
    bool descending_;
};

// An index of a table definition. Its fields are named by the table's
// columns; a column number the table does not have names none (an empty
// name: the reader checked the numbers, so that is no file's).
class TableIndex : public AutomationObject {
public:
    TableIndex(std::shared_ptr<DatabaseState> db, std::shared_ptr<const TableInfo> info, std::size_t at)
        : AutomationObject(memberTable<kMembers>()), db_(std::move(db)), info_(std::move(info)), at_(at) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        db_->ensureOpen();
        const Index& index = info_->indexes[at_];
        if (id == kFields) {
            args.expectCount(0, 1);
            if (args.size() == 1) return field(db_, info_, at_, args[0]);
            return databaseCollection(
                db_, [info = info_, at = at_] { return info->indexes[at].columns.size(); },
                [db = db_, info = info_, at = at_](const Variant& which) { return field(db, info, at, which); });
        }
        args.expectCount(0, 0);
        switch (id) {
        case kName: return Variant::fromString(index.name);
        case kPrimary: return Variant::fromBool(index.primary);
        case kUnique: return Variant::fromBool(index.unique);
        case kIgnoreNulls: return Variant::fromBool(index.ignoreNulls);
        case kRequired: return Variant::fromBool(index.required);
        default: return Variant::fromBool(index.foreign);
        }
    }

private:
    enum : platform::DISPID { kName = 1, kPrimary = 2, kUnique = 3, kIgnoreNulls = 4, kRequired = 5, kForeign = 6, kFields = 7 };
    static constexpr Member kMembers[] = {{"Name", kName},         {"Primary", kPrimary},   {"Unique", kUnique},
                                          {"IgnoreNulls", kIgnoreNulls}, {"Required", kRequired}, {"Foreign", kForeign},
                                          {"Fields", kFields}};

    static std::u16string_view columnName(const TableInfo& info, std::uint16_t column) {
        return column < info.columns.size() ? std::u16string_view(info.columns[column].name) : std::u16string_view();
    }

    static Variant field(const std::shared_ptr<DatabaseState>& db, const std::shared_ptr<const TableInfo>& info,
                         std::size_t at, const Variant& which) {
        const std::vector<IndexColumn>& columns = info->indexes[at].columns;
        const std::size_t position =
            itemPosition(which, columns, [&](const IndexColumn& c) { return columnName(*info, c.column); });
        return Variant::fromDispatch(std::make_shared<IndexField>(db, std::u16string(columnName(*info, columns[position].column)),
                                                                  columns[position].descending));
    }

    std::shared_ptr<DatabaseState> db_;
    std::shared_ptr<const TableInfo> info_;
    std::size_t at_;
};

class TableDef : public AutomationObject, public std::enable_shared_from_this<TableDef> {
public:
    TableDef(std::shared_ptr<DatabaseState> db, CatalogEntry entry)
        : AutomationObject(memberTable<kMembers>()), db_(std::move(db)), entry_(std::move(entry)) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        db_->ensureOpen();
        switch (id) {
        case kName:
            args.expectCount(0, 0);
            return Variant::fromString(entry_.name);
        case kAttributes:
            args.expectCount(0, 0);
            return Variant::fromI4(static_cast<std::int32_t>(entry_.flags));
        case kOpenRecordset:
            // OpenRecordset([Type], [Options], [LockEdit]): the table's own
            // records, found by its catalogue entry rather than by its name.
            args.expectCount(0, 3);
            if (args.given(0)) args.integer(0);
            return openRecordset(db_, entry_);
        case kValidationRule:
            args.expectCount(0, 0);
            return Variant::fromString(propertyText(info()->properties, u"ValidationRule"));
        case kValidationText:
            args.expectCount(0, 0);
            return Variant::fromString(propertyText(info()->properties, u"ValidationText"));
        case kProperties: {
            args.expectCount(0, 0);
            const std::int16_t text = columnkind::daoNumber(columnkind::ColumnKind::Text);
            const std::int16_t longInteger = columnkind::daoNumber(columnkind::ColumnKind::Long);
            const std::shared_ptr<const TableInfo> table = info();
            return propertyCollection(
                db_, propertyItems({{u"Name", Variant::fromString(entry_.name), text},
                                    {u"Attributes", Variant::fromI4(static_cast<std::int32_t>(entry_.flags)), longInteger},
                                    {u"ValidationRule", Variant::fromString(propertyText(table->properties, u"ValidationRule")), text},
                                    {u"ValidationText", Variant::fromString(propertyText(table->properties, u"ValidationText")), text}},
                                   table->properties));
        }
        case kDesignDamage: {
            // The engine's own member: what of the indexes and properties
            // did not hold together and was left out (empty when none).
            args.expectCount(0, 0);
            const std::string& damage = info()->designDamage;
            return Variant::fromString(std::u16string(damage.begin(), damage.end()));
        }
        case kIndexes:
            args.expectCount(0, 1);
            if (args.size() == 0) return indexCollection();
            return index(args[0]);
        case kOpenAhead:
            // The engine's own member, beside DAO's: a record set will be
            // opened on this table next, which its reader may make ready
            // meanwhile (tabulon-export says so for the next table while
            // it writes one). It changes no answer.
            args.expectCount(0, 0);
            if (!isLinkedTable(entry_)) db_->reader->openAhead(entry_);
            return {};
        default:
            args.expectCount(0, 1);
            if (args.size() == 0) return fieldCollection();
            return field(args[0]);
        }
    }

private:
    enum : platform::DISPID {
        kName = 1,
        kAttributes = 2,
        kFields = 3,
        kOpenRecordset = 4,
        kOpenAhead = 5,
        kValidationRule = 6,
        kValidationText = 7,
        kProperties = 8,
        kIndexes = 9,
        kDesignDamage = 10,
    };
    static constexpr Member kMembers[] = {{"Name", kName},
                                          {"Attributes", kAttributes},
                                          {"Fields", kFields},
                                          {"OpenRecordset", kOpenRecordset},
                                          {"OpenAhead", kOpenAhead},
                                          {"ValidationRule", kValidationRule},
                                          {"ValidationText", kValidationText},
                                          {"Properties", kProperties},
                                          {"Indexes", kIndexes},
                                          {"DesignDamage", kDesignDamage}};

    // A linked table's columns, indexes and properties are in the database
    // it links to, which the engine does not open: it lists none.
    std::shared_ptr<const TableInfo> info() {
        static const auto none = std::make_shared<const TableInfo>();
        if (isLinkedTable(entry_)) return none;
        if (!info_) {
            try {
                info_ = db_->tableInfo(entry_);
            } catch (const ReadError& error) {
                throw readFailure(error, db_->path);
            }
        }
        return info_;
    }
    const std::vector<Column>& columns() { return info()->columns; }

    Variant index(const Variant& which) {
        const std::shared_ptr<const TableInfo> table = info();
        const std::size_t position =
            itemPosition(which, table->indexes, [](const Index& index) -> std::u16string_view { return index.name; });
        return Variant::fromDispatch(std::make_shared<TableIndex>(db_, table, position));
    }

    Variant indexCollection() {
        auto self = shared_from_this();
        return databaseCollection(
            db_, [self] { return self->info()->indexes.size(); },
            [self](const Variant& which) { return self->index(which); });
    }

    Variant field(const Variant& index) {
        const std::vector<Column>& all = columns();
        const std::size_t position =
            itemPosition(index, all, [](const Column& column) -> std::u16string_view { return column.name; });
        return Variant::fromDispatch(std::make_shared<ColumnField>(db_, all[position]));
    }

    Variant fieldCollection() {
        auto self = shared_from_this();
        return databaseCollection(
            db_, [self] { return self->columns().size(); },
            [self](const Variant& index) { return self->field(index); });
    }

    std::shared_ptr<DatabaseState> db_;
    CatalogEntry entry_;
    std::shared_ptr<const TableInfo> info_;  // once asked for
};

}  // namespace

Variant tableDefItem(const std::shared_ptr<DatabaseState>& db, const Variant& index) {
    db->ensureOpen();
    const CatalogEntry* entry = nullptr;
    if (auto position = positionArgument(index, db->tables.size())) {
        entry = &db->tables[*position];
    } else {
        entry = db->findTable(index.bstr);
        if (entry == nullptr) throw engineFailure(EngineError::ItemNotFound);
    }
    return Variant::fromDispatch(std::make_shared<TableDef>(db, *entry));
}

Variant tableDefCollection(const std::shared_ptr<DatabaseState>& db) {
    db->ensureOpen();
    return databaseCollection(
        db, [db] { return db->tables.size(); }, [db](const Variant& index) { return tableDefItem(db, index); });
}

}  // namespace jet
