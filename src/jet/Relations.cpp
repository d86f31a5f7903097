#include "jet/Relations.h"

#include "jet/AutomationObject.h"
#include "jet/CaseFold.h"
#include "jet/Collection.h"

namespace jet {

namespace {

using platform::Variant;

// The design, read once; a read failure is the engine's.
std::shared_ptr<const DatabaseDesign> designOf(const std::shared_ptr<DatabaseState>& db) {
    try {
        return db->design();
    } catch (const ReadError& error) {
        throw readFailure(error, db->path);
    }
}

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
        auto db = db_;
        auto design = design_;
        const std::size_t at = at_;
        return Variant::fromDispatch(std::make_shared<Collection>(
            [db, design, at] {
                db->ensureOpen();
                return design->relationships[at].columns.size();
            },
            [db, design, at](const Variant& which) {
                db->ensureOpen();
                return field(db, design, at, which);
            }));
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
        std::size_t position = 0;
        if (auto given = positionArgument(which, columns.size())) {
            position = *given;
        } else {
            while (position < columns.size() && !equalsIgnoringCase(columns[position].referencedColumn, which.bstr))
                ++position;
            if (position == columns.size()) throw engineFailure(EngineError::ItemNotFound);
        }
        return Variant::fromDispatch(std::make_shared<RelationField>(db, columns[position]));
    }

    std::shared_ptr<DatabaseState> db_;
    std::shared_ptr<const DatabaseDesign> design_;
    std::size_t at_;
};

}  // namespace

Variant relationItem(const std::shared_ptr<DatabaseState>& db, const Variant& index) {
    db->ensureOpen();
    const std::shared_ptr<const DatabaseDesign> design = designOf(db);
    const std::vector<Relationship>& all = design->relationships;
    std::size_t position = 0;
    if (auto at = positionArgument(index, all.size())) {
        position = *at;
    } else {
        while (position < all.size() && !equalsIgnoringCase(all[position].name, index.bstr)) ++position;
        if (position == all.size()) throw engineFailure(EngineError::ItemNotFound);
    }
    return Variant::fromDispatch(std::make_shared<Relation>(db, design, position));
}

Variant relationCollection(const std::shared_ptr<DatabaseState>& db) {
    db->ensureOpen();
    return Variant::fromDispatch(std::make_shared<Collection>(
        [db] {
            db->ensureOpen();
            return designOf(db)->relationships.size();
        },
        [db](const Variant& index) { return relationItem(db, index); }));
}

}  // namespace jet
