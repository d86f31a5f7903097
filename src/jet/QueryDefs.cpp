#include "jet/QueryDefs.h"

#include "jet/AutomationObject.h"
#include "jet/Collection.h"
#include "jet/QuerySql.h"

namespace jet {

namespace {

using platform::Variant;

class Parameter : public AutomationObject {
public:
    Parameter(std::shared_ptr<DatabaseState> db, QueryParameterText parameter)
        : AutomationObject(memberTable<kMembers>()), db_(std::move(db)), parameter_(std::move(parameter)) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        db_->ensureOpen();
        args.expectCount(0, 0);
        if (id == kName) return Variant::fromString(parameter_.name);
        return Variant::fromI2(parameter_.type);
    }

private:
    enum : platform::DISPID { kName = 1, kType = 2 };
    static constexpr Member kMembers[] = {{"Name", kName}, {"Type", kType}};

    std::shared_ptr<DatabaseState> db_;
    QueryParameterText parameter_;
};

class QueryDef : public AutomationObject {
public:
    QueryDef(std::shared_ptr<DatabaseState> db, std::u16string name, std::shared_ptr<const QueryText> text)
        : AutomationObject(memberTable<kMembers>()),
          db_(std::move(db)),
          name_(std::move(name)),
          text_(std::move(text)) {}

protected:
    Variant call(platform::DISPID id, const Arguments& args) override {
        db_->ensureOpen();
        if (id == kParameters) {
            args.expectCount(0, 1);
            if (args.size() == 1) return parameter(db_, text_, args[0]);
            return databaseCollection(
                db_, [text = text_] { return text->parameters.size(); },
                [db = db_, text = text_](const Variant& which) { return parameter(db, text, which); });
        }
        args.expectCount(0, 0);
        switch (id) {
        case kName: return Variant::fromString(name_);
        case kType: return Variant::fromI2(static_cast<std::int16_t>(text_->type));
        case kSql: return Variant::fromString(text_->sql);
        case kConnect: return Variant::fromString(text_->connect);
        default: return Variant::fromString(std::u16string(text_->problem.begin(), text_->problem.end()));
        }
    }

private:
    enum : platform::DISPID { kName = 1, kType = 2, kSql = 3, kConnect = 4, kParameters = 5, kDesignDamage = 6 };
    static constexpr Member kMembers[] = {{"Name", kName},
                                          {"Type", kType},
                                          {"SQL", kSql},
                                          {"Connect", kConnect},
                                          {"Parameters", kParameters},
                                          {"DesignDamage", kDesignDamage}};

    static Variant parameter(const std::shared_ptr<DatabaseState>& db, const std::shared_ptr<const QueryText>& text,
                             const Variant& which) {
        const std::vector<QueryParameterText>& all = text->parameters;
        const std::size_t position =
            itemPosition(which, all, [](const QueryParameterText& p) -> std::u16string_view { return p.name; });
        return Variant::fromDispatch(std::make_shared<Parameter>(db, all[position]));
    }

    std::shared_ptr<DatabaseState> db_;
    std::u16string name_;
    std::shared_ptr<const QueryText> text_;
};

}  // namespace

Variant queryDefItem(const std::shared_ptr<DatabaseState>& db, const Variant& index) {
    db->ensureOpen();
    const std::shared_ptr<const DatabaseDesign> design = databaseDesign(*db);
    const std::vector<SavedQuery>& all = design->queries;
    const SavedQuery& query =
        all[itemPosition(index, all, [](const SavedQuery& q) -> std::u16string_view { return q.name; })];
    return Variant::fromDispatch(
        std::make_shared<QueryDef>(db, query.name,
                                   std::make_shared<const QueryText>(queryText(query.rows, query.flags))));
}

Variant queryDefCollection(const std::shared_ptr<DatabaseState>& db) {
    db->ensureOpen();
    return databaseCollection(
        db, [db] { return databaseDesign(*db)->queries.size(); },
        [db](const Variant& index) { return queryDefItem(db, index); });
}

}  // namespace jet
