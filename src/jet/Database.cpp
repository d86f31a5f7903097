#include "jet/Database.h"

#include "jet/AutomationObject.h"
#include "jet/DatabaseState.h"
#include "jet/QueryDefs.h"
#include "jet/Recordset.h"
#include "jet/Relations.h"
#include "jet/TableDef.h"

namespace jet {

namespace {

using platform::Variant;

class Database : public AutomationObject {
public:
    explicit Database(std::shared_ptr<DatabaseState> state) : AutomationObject(memberTable<kMembers>()), state_(std::move(state)) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        switch (id) {
        case kTableDefs:
            args.expectCount(0, 1);
            if (args.size() == 0) return tableDefCollection(state_);
            return tableDefItem(state_, args[0]);
        case kOpenRecordset:
            // OpenRecordset(Name, [Type], [Options], [LockEdit])
            args.expectCount(1, 4);
            if (args.given(1)) args.integer(1);
            return openRecordset(state_, args.text(0));
        case kRelations:
            args.expectCount(0, 1);
            if (args.size() == 0) return relationCollection(state_);
            return relationItem(state_, args[0]);
        case kQueryDefs:
            args.expectCount(0, 1);
            if (args.size() == 0) return queryDefCollection(state_);
            return queryDefItem(state_, args[0]);
        case kDesignDamage: {
            // The engine's own member: what of the relationships and saved
            // queries could not be read (empty when they were read whole).
            args.expectCount(0, 0);
            state_->ensureOpen();
            const std::shared_ptr<const DatabaseDesign> design = databaseDesign(*state_);
            std::string damage;
            if (design->damaged) damage = design->damage.empty() ? std::string("damaged") : design->damage;
            return Variant::fromString(std::u16string(damage.begin(), damage.end()));
        }
        default:
            args.expectCount(0, 0);
            state_->ensureOpen();
            state_->reader.reset();
            return {};
        }
    }

private:
    enum : platform::DISPID { kTableDefs = 1, kOpenRecordset = 2, kClose = 3, kRelations = 4, kQueryDefs = 5, kDesignDamage = 6 };
    static constexpr Member kMembers[] = {{"TableDefs", kTableDefs},
                                          {"OpenRecordset", kOpenRecordset},
                                          {"Close", kClose},
                                          {"Relations", kRelations},
                                          {"QueryDefs", kQueryDefs},
                                          {"DesignDamage", kDesignDamage}};

    std::shared_ptr<DatabaseState> state_;
};

}  // namespace

Variant openDatabase(const std::u16string& path, const std::u16string& password) {
    return Variant::fromDispatch(std::make_shared<Database>(openDatabaseState(path, password)));
}

}  // namespace jet
