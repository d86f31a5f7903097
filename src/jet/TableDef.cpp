#include "jet/TableDef.h"

#include "jet/AutomationObject.h"
#include "jet/CaseFold.h"
#include "jet/Collection.h"
#include "jet/FieldDefinition.h"
#include "jet/Recordset.h"

namespace jet {

namespace {

using platform::Variant;

// A column of a table definition: its name and definition (FieldDefinition.h;
// Precision and Scale are a Decimal's, 0 for other types). It has no value:
// only a record set's fields do.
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
        default: throw engineFailure(EngineError::InvalidOperation);
        }
    }

private:
    enum : platform::DISPID { kName = 1, kValue = 2, kType = 3, kSize = 4, kRequired = 5, kPrecision = 6, kScale = 7 };
    static constexpr Member kMembers[] = {{"Name", kName},         {"Value", kValue},         {"Type", kType},
                                          {"Size", kSize},         {"Required", kRequired}, {"Precision", kPrecision},
                                          {"Scale", kScale}};

    std::shared_ptr<DatabaseState> db_;
    Column column_;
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
    enum : platform::DISPID { kName = 1, kAttributes = 2, kFields = 3, kOpenRecordset = 4, kOpenAhead = 5 };
    static constexpr Member kMembers[] = {{"Name", kName},
                                          {"Attributes", kAttributes},
                                          {"Fields", kFields},
                                          {"OpenRecordset", kOpenRecordset},
                                          {"OpenAhead", kOpenAhead}};

    // A linked table's columns are in the database it links to, which the
    // engine does not open: it lists none.
    const std::vector<Column>& columns() {
        static const std::vector<Column> none;
        if (isLinkedTable(entry_)) return none;
        if (!info_) {
            try {
                info_ = db_->tableInfo(entry_);
            } catch (const ReadError& error) {
                throw readFailure(error, db_->path);
            }
        }
        return info_->columns;
    }

    Variant field(const Variant& index) {
        const std::vector<Column>& all = columns();
        std::size_t position = 0;
        if (auto at = positionArgument(index, all.size())) {
            position = *at;
        } else {
            while (position < all.size() && !equalsIgnoringCase(all[position].name, index.bstr)) ++position;
            if (position == all.size()) throw engineFailure(EngineError::ItemNotFound);
        }
        return Variant::fromDispatch(std::make_shared<ColumnField>(db_, all[position]));
    }

    Variant fieldCollection() {
        auto self = shared_from_this();
        return Variant::fromDispatch(std::make_shared<Collection>(
            [self] {
                self->db_->ensureOpen();
                return self->columns().size();
            },
            [self](const Variant& index) {
                self->db_->ensureOpen();
                return self->field(index);
            }));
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
    return Variant::fromDispatch(std::make_shared<Collection>(
        [db] {
            db->ensureOpen();
            return db->tables.size();
        },
        [db](const Variant& index) { return tableDefItem(db, index); }));
}

}  // namespace jet
