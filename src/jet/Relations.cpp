#include "jet/Relations.h"

#include "jet/AutomationObject.h"
#include "jet/Collection.h"

namespace jet {

namespace {

using platform::Variant;

class RelationField : public AutomationObject {
public:
    RelationField(std::shared_ptr<DatabaseState> db, Relationship::Columns columns)
        : AutomationObject(memberTable<kMembers>()), db_(std::move(db)), columns_(std::move(columns)) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        db_->ensureOpen();
        args.expectCount(0, 0);
        return Variant::fromString(id == kName ? columns_.referencedColumn : columns_.column);
    }

private:
    enum : platform::DISPID { kName = 1, kForeignName = 2 };
    static constexpr Member kMembers[] = {{"Name", kName}, {"ForeignName", kForeignName}};

    std::shared_ptr<DatabaseState> db_;
    Relationship::Columns columns_;
};

class Relation : public AutomationObject {
public:
    Relation(std::shared_ptr<DatabaseState> db, std::shared_ptr<const DatabaseDesign> design, std::size_t at)
        : AutomationObject(memberTable<kMembers>()), db_(std::move(db)), design_(std::move(design)), at_(at) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        db_->ensureOpen();
        const Relationship& relation = design_->relationships[at_];
        switch (id) {
        case kName: args.expectCount(0, 0); return Variant::fromString(relation.name);
        case kTable: args.expectCount(0, 0); return Variant::fromString(relation.referencedTable);
        case kForeignTable: args.expectCount(0, 0); return Variant::fromString(relation.table);
        case kAttributes: args.expectCount(0, 0); return Variant::fromI4(static_cast<std::int32_t>(relation.flags));
        default: break;
        }
        args.expectCount(0, 1);
        if (args.size() == 1) return field(db_, design_, at_, args[0]);
        return databaseCollection(
            db_, [design = design_, at = at_] { return design->relationships[at].columns.size(); },
            [db = db_, design = design_, at = at_](const Variant& which) { return field(db, design, at, which); });
    }

private:
    enum : platform::DISPID { kName = 1, kTable = 2, kForeignTable = 3, kAttributes = 4, kFields = 5 };
    static constexpr Member kMembers[] = {{"Name", kName},
                                          {"Table", kTable},
                                          {"ForeignTable", kForeignTable},
                                          {"Attributes", kAttributes},
                                          {"Fields", kFields}};

    static Variant field(const std::shared_ptr<DatabaseState>& db, const std::shared_ptr<const DatabaseDesign>& design,
                         std::size_t at, const Variant& which) {
        const std::vector<Relationship::Columns>& columns = design->relationships[at].columns;
        const std::size_t position = itemPosition(
            which, columns, [](const Relationship::Columns& c) -> std::u16string_view { return c.referencedColumn; });
        return Variant::fromDispatch(std::make_shared<RelationField>(db, columns[position]));
    }

    std::shared_ptr<DatabaseState> db_;
    std::shared_ptr<const DatabaseDesign> design_;
    std::size_t at_;
};

}  // namespace

Variant relationItem(const std::shared_ptr<DatabaseState>& db, const Variant& index) {
    db->ensureOpen();
    const std::shared_ptr<const DatabaseDesign> design = databaseDesign(*db);
    const std::vector<Relationship>& all = design->relationships;
    const std::size_t position =
        itemPosition(index, all, [](const Relationship& r) -> std::u16string_view { return r.name; });
    return Variant::fromDispatch(std::make_shared<Relation>(db, design, position));
}

Variant relationCollection(const std::shared_ptr<DatabaseState>& db) {
    db->ensureOpen();
    return databaseCollection(
        db, [db] { return databaseDesign(*db)->relationships.size(); },
        [db](const Variant& index) { return relationItem(db, index); });
}

}  // namespace jet
