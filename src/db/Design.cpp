#include "db/Design.h"

#include "db/EngineValue.h"
#include "platform/automation/OleAuto.h"

namespace db {

using namespace platform;

namespace {

bool sameAsciiName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::u16string textOf(const Variant& value) { return value.vt == VT_BSTR ? value.bstr : std::u16string(); }

std::int32_t count(const Variant& collection) {
    return static_cast<std::int32_t>(engineInteger(oleGet(collection, "Count")));
}

// A text member that the engine gives as empty when it was never set.
std::optional<std::u16string> setText(const Variant& object, const char* member) {
    std::u16string text = textOf(oleGet(object, member));
    if (text.empty()) return std::nullopt;
    return text;
}

// The texts of the object's properties named in `wanted` (each found once,
// by walking the collection rather than asking for names it may not have).
struct Wanted {
    const char16_t* name;
    std::optional<std::u16string>* slot;
};

void readProperties(const Variant& object, std::initializer_list<Wanted> wanted) {
    const Variant properties = oleGet(object, "Properties");
    const std::int32_t n = count(properties);
    for (std::int32_t i = 0; i < n; ++i) {
        const Variant property = oleGet(properties, "Item", OleArgs().int32(i));
        const std::u16string name = textOf(oleGet(property, "Name"));
        for (const Wanted& want : wanted) {
            if (!sameAsciiName(name, want.name)) continue;
            const Variant value = oleGet(property, "Value");
            if (value.vt == VT_BSTR && !value.bstr.empty()) *want.slot = value.bstr;
        }
    }
}

ColumnDesign readColumn(const Variant& field) {
    constexpr std::int64_t kAutoIncrement = 16;  // dbAutoIncrField
    ColumnDesign column;
    column.name = textOf(oleGet(field, "Name"));
    column.type = fieldTypeOf(engineInteger(oleGet(field, "Type")));
    column.size = engineInteger(oleGet(field, "Size"));
    if (column.type == FieldType::Decimal) {
        column.precision = static_cast<int>(engineInteger(oleGet(field, "Precision")));
        column.scale = static_cast<int>(engineInteger(oleGet(field, "Scale")));
    }
    column.required = engineBoolean(oleGet(field, "Required"));
    if (column.type == FieldType::Text || column.type == FieldType::Memo)
        column.allowZeroLength = engineBoolean(oleGet(field, "AllowZeroLength"));
    column.defaultValue = setText(field, "DefaultValue");
    if (engineInteger(oleGet(field, "Attributes")) & kAutoIncrement) {
        column.autoNumber = AutoNumber::Increment;
    } else if (column.type == FieldType::ReplicationId && column.defaultValue &&
               sameAsciiName(*column.defaultValue, u"GenGUID()")) {
        // The engine makes the value: DAO says so with this default.
        column.autoNumber = AutoNumber::ReplicationId;
        column.defaultValue.reset();
    }
    column.validationRule = setText(field, "ValidationRule");
    column.validationText = setText(field, "ValidationText");
    readProperties(field, {{u"Description", &column.description},
                           {u"Caption", &column.caption},
                           {u"Format", &column.format},
                           {u"InputMask", &column.inputMask}});
    return column;
}

IndexDesign readIndex(const Variant& index) {
    constexpr std::int64_t kDescending = 1;  // dbDescending
    IndexDesign design;
    design.name = textOf(oleGet(index, "Name"));
    design.primary = engineBoolean(oleGet(index, "Primary"));
    design.unique = engineBoolean(oleGet(index, "Unique"));
    design.ignoreNulls = engineBoolean(oleGet(index, "IgnoreNulls"));
    design.required = engineBoolean(oleGet(index, "Required"));
    design.foreign = engineBoolean(oleGet(index, "Foreign"));
    const Variant fields = oleGet(index, "Fields");
    const std::int32_t n = count(fields);
    for (std::int32_t i = 0; i < n; ++i) {
        const Variant field = oleGet(fields, "Item", OleArgs().int32(i));
        design.columns.push_back(
            {textOf(oleGet(field, "Name")), (engineInteger(oleGet(field, "Attributes")) & kDescending) != 0});
    }
    return design;
}

std::optional<QueryKind> kindOfType(std::int64_t type) {
    switch (type) {
    case 0: return QueryKind::Select;
    case 16: return QueryKind::Crosstab;
    case 32: return QueryKind::Delete;
    case 48: return QueryKind::Update;
    case 64: return QueryKind::Append;
    case 80: return QueryKind::MakeTable;
    case 96: return QueryKind::DataDefinition;
    case 112: return QueryKind::PassThrough;
    case 128: return QueryKind::Union;
    default: return std::nullopt;
    }
}

}  // namespace

TableDesign readTableDesign(const Variant& tableDef) {
    TableDesign table;
    table.name = textOf(oleGet(tableDef, "Name"));
    const Variant fields = oleGet(tableDef, "Fields");
    const std::int32_t columns = count(fields);
    for (std::int32_t c = 0; c < columns; ++c)
        table.columns.push_back(readColumn(oleGet(fields, "Item", OleArgs().int32(c))));
    const Variant indexes = oleGet(tableDef, "Indexes");
    const std::int32_t n = count(indexes);
    for (std::int32_t i = 0; i < n; ++i)
        table.indexes.push_back(readIndex(oleGet(indexes, "Item", OleArgs().int32(i))));
    table.validationRule = setText(tableDef, "ValidationRule");
    table.validationText = setText(tableDef, "ValidationText");
    readProperties(tableDef, {{u"Description", &table.description}});
    const std::u16string damage = textOf(oleGet(tableDef, "DesignDamage"));
    table.damage.assign(damage.begin(), damage.end());
    return table;
}

std::vector<RelationDesign> readRelations(const Variant& database) {
    constexpr std::int32_t kUnique = 0x1, kDontEnforce = 0x2, kUpdateCascade = 0x100, kDeleteCascade = 0x1000,
                           kSetNull = 0x2000;
    std::vector<RelationDesign> relations;
    const Variant all = oleGet(database, "Relations");
    const std::int32_t n = count(all);
    for (std::int32_t r = 0; r < n; ++r) {
        const Variant relation = oleGet(all, "Item", OleArgs().int32(r));
        RelationDesign design;
        design.name = textOf(oleGet(relation, "Name"));
        design.table = textOf(oleGet(relation, "Table"));
        design.foreignTable = textOf(oleGet(relation, "ForeignTable"));
        design.attributes = static_cast<std::int32_t>(engineInteger(oleGet(relation, "Attributes")));
        design.enforced = (design.attributes & kDontEnforce) == 0;
        design.unique = (design.attributes & kUnique) != 0;
        design.cascadeUpdates = (design.attributes & kUpdateCascade) != 0;
        design.cascadeDeletes = (design.attributes & kDeleteCascade) != 0;
        design.cascadeSetNull = (design.attributes & kSetNull) != 0;
        const Variant fields = oleGet(relation, "Fields");
        const std::int32_t columns = count(fields);
        for (std::int32_t c = 0; c < columns; ++c) {
            const Variant field = oleGet(fields, "Item", OleArgs().int32(c));
            design.columns.push_back({textOf(oleGet(field, "Name")), textOf(oleGet(field, "ForeignName"))});
        }
        relations.push_back(std::move(design));
    }
    return relations;
}

std::vector<QueryDesign> readQueries(const Variant& database) {
    std::vector<QueryDesign> queries;
    const Variant all = oleGet(database, "QueryDefs");
    const std::int32_t n = count(all);
    for (std::int32_t q = 0; q < n; ++q) {
        const Variant query = oleGet(all, "Item", OleArgs().int32(q));
        QueryDesign design;
        design.name = textOf(oleGet(query, "Name"));
        if (!design.name.empty() && design.name[0] == u'~') continue;
        const std::int64_t type = engineInteger(oleGet(query, "Type"));
        const std::optional<QueryKind> kind = kindOfType(type);
        design.kind = kind.value_or(QueryKind::Select);
        design.sql = textOf(oleGet(query, "SQL"));
        const std::u16string damage = textOf(oleGet(query, "DesignDamage"));
        design.damage.assign(damage.begin(), damage.end());
        if (!kind) design.damage += (design.damage.empty() ? "" : "; ") + ("a query type of " + std::to_string(type));
        const Variant parameters = oleGet(query, "Parameters");
        const std::int32_t p = count(parameters);
        for (std::int32_t i = 0; i < p; ++i) {
            const Variant parameter = oleGet(parameters, "Item", OleArgs().int32(i));
            design.parameters.push_back(
                {textOf(oleGet(parameter, "Name")), fieldTypeOf(engineInteger(oleGet(parameter, "Type")))});
        }
        queries.push_back(std::move(design));
    }
    return queries;
}

std::string readDesignDamage(const Variant& database) {
    const std::u16string damage = textOf(oleGet(database, "DesignDamage"));
    return std::string(damage.begin(), damage.end());
}

const char* queryKindName(QueryKind kind) {
    switch (kind) {
    case QueryKind::Select: return "select";
    case QueryKind::Union: return "union";
    case QueryKind::Crosstab: return "crosstab";
    case QueryKind::PassThrough: return "pass-through";
    case QueryKind::DataDefinition: return "data-definition";
    case QueryKind::Append: return "append";
    case QueryKind::Update: return "update";
    case QueryKind::Delete: return "delete";
    case QueryKind::MakeTable: return "make-table";
    }
    return "select";
}

}  // namespace db
