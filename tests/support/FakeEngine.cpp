#include "support/FakeEngine.h"

#include "platform/text/CodePage.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/OleAuto.h"

namespace testsupport {

using namespace platform;

namespace {

// A scripted object that counts itself among the engine's live objects.
class FakeObject : public ScriptedDispatch {
public:
    FakeObject(FakeEngine& engine, std::string kind) : engine_(engine), kind_(std::move(kind)) { ++engine_.liveObjects; }
    ~FakeObject() override { --engine_.liveObjects; }
    FakeObject& member(const std::string& name, Member m) {
        on(name, [this, name, m](const std::vector<Variant>& args, std::uint16_t flags) {
            const std::string call = kind_ + "." + name;
            engine_.calls.push_back(call);
            if (engine_.hook) engine_.hook(call);
            return m(args, flags);
        });
        return *this;
    }

private:
    FakeEngine& engine_;
    std::string kind_;
};

Fault notInCollection() { return Fault{DISP_E_EXCEPTION, u"項目がこのコレクションにありません。", 0}; }

const FakeTable& findTable(FakeEngine& e, const Variant& arg) {
    const Variant& a = derefArg(arg);
    if (a.vt == VT_BSTR) {
        for (const FakeTable& t : e.tables)
            if (t.name == a.bstr) return t;
        throw notInCollection();
    }
    if (a.vt == VT_I4 && a.i4 >= 0 && static_cast<std::size_t>(a.i4) < e.tables.size())
        return e.tables[static_cast<std::size_t>(a.i4)];
    throw notInCollection();
}

Variant makeField(FakeEngine& e, const Variant& name, const Variant& value) {
    auto field = std::make_shared<FakeObject>(e, "Field");
    field->member("Name", [name](auto&, auto) { return name; });
    field->member("Value", [value](auto&, auto) { return value; });
    return Variant::fromDispatch(field);
}

Variant makeTableDef(FakeEngine& e, const FakeTable& t) {
    auto def = std::make_shared<FakeObject>(e, "TableDef");
    def->member("Attributes", [&t](auto&, auto) { return Variant::fromI4(t.attributes); });
    def->member("Name", [&t](auto&, auto) { return Variant::fromString(t.name); });
    def->member("Fields", [&e, &t](const std::vector<Variant>& args, auto) {
        if (args.empty()) {
            auto fields = std::make_shared<FakeObject>(e, "Fields");
            fields->member("Count", [&t](auto&, auto) { return Variant::fromI4(static_cast<std::int32_t>(t.fieldNames.size())); });
            return Variant::fromDispatch(fields);
        }
        const Variant& i = derefArg(args[0]);
        if (i.vt != VT_I4 || i.i4 < 0 || static_cast<std::size_t>(i.i4) >= t.fieldNames.size()) throw notInCollection();
        return makeField(e, t.fieldNames[static_cast<std::size_t>(i.i4)], Variant::null());
    });
    return Variant::fromDispatch(def);
}

Variant makeRecordset(FakeEngine& e, const FakeTable& t) {
    auto rs = std::make_shared<FakeObject>(e, "Recordset");
    auto position = std::make_shared<std::size_t>(0);
    rs->member("RecordCount", [&t](auto&, auto) {
        return Variant::fromI4(t.recordCount ? *t.recordCount : static_cast<std::int32_t>(t.records.size()));
    });
    // The engine's own count as the table stores it: the fake has one count.
    rs->member("StoredCount", [&t](auto&, auto) {
        return Variant::fromI8(t.recordCount ? *t.recordCount : static_cast<std::int64_t>(t.records.size()));
    });
    rs->member("EOF", [&t, position](auto&, auto) { return Variant::fromBool(*position >= t.records.size()); });
    rs->member("Fields", [&e, &t, position](const std::vector<Variant>& args, auto) {
        const Variant& name = derefArg(args.at(0));
        for (std::size_t c = 0; c < t.fieldNames.size(); ++c) {
            if (t.fieldNames[c].vt == VT_BSTR && t.fieldNames[c].bstr == name.bstr)
                return makeField(e, t.fieldNames[c], t.records.at(*position).at(c));
        }
        throw notInCollection();
    });
    rs->member("MoveNext", [position](auto&, auto) {
        ++*position;
        return Variant();
    });
    rs->member("Close", [](auto&, auto) { return Variant(); });
    rs->member("Damaged", [&t](auto&, auto) { return Variant::fromBool(t.damaged); });
    // No value of the fake is too large to read.
    rs->member("LargeValues", [](auto&, auto) {
        Variant none;
        none.vt = VT_ARRAY | VT_I4;
        none.array = std::make_shared<SafeArray>();
        return none;
    });
    return Variant::fromDispatch(rs);
}

}  // namespace

std::unique_ptr<FakeEngine::Registration> FakeEngine::install() {
    coInitialize();
    registerClass("DAO.DBEngine.36", [this]() -> std::shared_ptr<IDispatch> {
        auto engine = std::make_shared<FakeObject>(*this, "DBEngine");
        engine->member("OpenDatabase", [this](const std::vector<Variant>& args, auto) {
            openedPaths.push_back(wideToAnsi(derefArg(args.at(0)).bstr));
            auto db = std::make_shared<FakeObject>(*this, "Database");
            db->member("TableDefs", [this](const std::vector<Variant>& a, auto) {
                if (a.empty()) {
                    auto defs = std::make_shared<FakeObject>(*this, "TableDefs");
                    defs->member("Count", [this](auto&, auto) { return Variant::fromI4(static_cast<std::int32_t>(tables.size())); });
                    return Variant::fromDispatch(defs);
                }
                return makeTableDef(*this, findTable(*this, a[0]));
            });
            db->member("OpenRecordset", [this](const std::vector<Variant>& a, auto) {
                return makeRecordset(*this, findTable(*this, a.at(0)));
            });
            db->member("Close", [](auto&, auto) { return Variant(); });
            return Variant::fromDispatch(db);
        });
        return engine;
    });
    return std::make_unique<Registration>();
}

FakeEngine::Registration::~Registration() {
    unregisterClass("DAO.DBEngine.36");
    coUninitialize();
}

}  // namespace testsupport
