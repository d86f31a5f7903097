// The design through the engine's DAO objects, from a database built by
// hand (support/DesignReader): a field's attributes and properties, a
// table's validation and properties, its indexes, the relations and the
// saved queries; what each gives for what was never set, and the failures
// of names that are not there.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "jet/Messages.h"
#include "platform/errors/Exception.h"
#include "platform/text/CodePage.h"
#include "support/DesignReader.h"

namespace {

using namespace jettest;
using columnkind::ColumnKind;
using platform::OleArgs;
using platform::oleGet;
using platform::Variant;
using testsupport::boolProperty;
using testsupport::textProperty;

std::string utf8(const std::u16string& text) {
    std::string out;
    platform::wideToUtf8(text, out);
    return out;
}

readerlink::Column column(std::u16string name, ColumnKind kind, std::uint16_t size = 0) {
    readerlink::Column c;
    c.name = std::move(name);
    c.kind = kind;
    c.size = size;
    return c;
}

readerlink::QueryRow queryRow(std::uint8_t attribute, std::int16_t flag, std::u16string name1 = {},
                              std::u16string expression = {}) {
    readerlink::QueryRow row;
    row.attribute = attribute;
    row.flag = flag;
    row.flagNull = false;
    row.name1 = std::move(name1);
    row.expression = std::move(expression);
    return row;
}

// Orders: an AutoNumber key, a text code with every property, an amount
// with none, a Replication ID the engine makes and a memo; its indexes, a
// relationship to Customers and three saved queries.
testsupport::DesignReader ordersDatabase() {
    readerlink::TableInfo orders;
    readerlink::Column id = column(u"ID", ColumnKind::Long, 4);
    id.autoIncrement = true;
    id.required = true;
    readerlink::Column code = column(u"Code", ColumnKind::Text, 40);
    code.required = true;
    code.properties = {boolProperty(u"Required", true),
                       boolProperty(u"AllowZeroLength", true),
                       textProperty(u"DefaultValue", u"\"A0\""),
                       textProperty(u"ValidationRule", u"Like \"A*\""),
                       textProperty(u"ValidationText", u"A で始めてください"),
                       textProperty(u"Description", u"注文の記号"),
                       textProperty(u"Caption", u"記号"),
                       textProperty(u"Format", u">"),
                       textProperty(u"InputMask", u"AAA")};
    readerlink::Property decimals;
    decimals.name = u"DecimalPlaces";
    decimals.kind = ColumnKind::Byte;
    decimals.bytes = {2};
    readerlink::Column amount = column(u"Amount", ColumnKind::Currency, 8);
    amount.properties = {decimals};
    readerlink::Column guid = column(u"Row", ColumnKind::ReplicationId, 16);
    guid.autoReplicationId = true;
    readerlink::Column notes = column(u"Notes", ColumnKind::Memo);
    readerlink::Column customer = column(u"Customer", ColumnKind::Long, 4);
    orders.columns = {id, code, amount, guid, notes, customer};
    readerlink::Index primary;
    primary.name = u"PrimaryKey";
    primary.columns = {{0, false}};
    primary.primary = primary.unique = primary.required = true;
    readerlink::Index byCode;
    byCode.name = u"ByCode";
    byCode.columns = {{1, true}, {2, false}};
    byCode.unique = byCode.ignoreNulls = true;
    readerlink::Index foreign;
    foreign.name = u"CustomersOrders";
    foreign.columns = {{5, false}};
    foreign.foreign = true;
    orders.indexes = {primary, byCode, foreign};
    orders.properties = {textProperty(u"Description", u"受けた注文"), textProperty(u"ValidationRule", u"[Amount]>0"),
                         textProperty(u"ValidationText", u"金額は正の数")};

    readerlink::TableInfo customers;
    customers.columns = {column(u"ID", ColumnKind::Long, 4)};
    customers.designDamage = "an index of column 9 of 1";

    readerlink::DatabaseDesign design;
    readerlink::Relationship relation;
    relation.name = u"CustomersOrders";
    relation.table = u"Orders";
    relation.referencedTable = u"Customers";
    relation.columns = {{u"Customer", u"ID"}};
    relation.flags = 0x1100;
    readerlink::Relationship loose;
    loose.name = u"Loose";
    loose.table = u"Orders";
    loose.referencedTable = u"Customers";
    loose.columns = {{u"Code", u"Name"}, {u"Row", u"Key"}};
    loose.flags = 0x2;
    design.relationships = {relation, loose};

    readerlink::SavedQuery big;
    big.name = u"BigOrders";
    big.flags = 0;
    big.rows = {queryRow(0, 0),
                queryRow(1, 1),
                queryRow(2, 5, u"Least"),
                queryRow(5, 0, u"Orders"),
                queryRow(8, 0, u"", u"Orders.Amount>=[Least]"),
                queryRow(255, 0)};
    readerlink::SavedQuery remote;
    remote.name = u"Remote";
    remote.flags = 112;
    remote.rows = {queryRow(1, 8, u"ODBC;DSN=x;PWD=hush", u"SELECT 1")};
    readerlink::SavedQuery odd;
    odd.name = u"Odd";
    odd.rows = {queryRow(1, 1), queryRow(5, 0, u"Orders"), queryRow(77, 0)};
    design.queries = {big, remote, odd};
    design.damaged = true;
    design.damage = "a row of MSysQueries names no query";

    return testsupport::DesignReader({{u"Orders", orders}, {u"Customers", customers}}, design);
}

class JetDesignTest : public EngineTest {
protected:
    Variant field(const Variant& db, const char* name) {
        return oleGet(oleGet(db, "TableDefs", OleArgs().str("Orders")), "Fields", OleArgs().str(name));
    }
};

struct FieldCase {
    const char* field;
    std::int32_t attributes;
    bool required;
    bool allowZeroLength;
    const char* defaultValue;
    const char* validationRule;
    const char* validationText;
};

TEST_F(JetDesignTest, FieldsGiveTheirAttributesAndDefinitionTexts) {
    const auto reader = ordersDatabase();
    const Variant db = openDatabase("hand-built.mdb");
    const FieldCase cases[] = {
        {"ID", 1 | 16, true, false, "", "", ""}, {"Code", 2, true, true, "\"A0\"", "Like \"A*\"", "A で始めてください"},
        {"Amount", 1, false, false, "", "", ""}, {"Row", 1, false, false, "GenGUID()", "", ""},
        {"Notes", 2, false, false, "", "", ""},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.field);
        const Variant f = field(db, c.field);
        EXPECT_EQ(describe(oleGet(f, "Attributes")), describe(I4(c.attributes)));
        EXPECT_EQ(describe(oleGet(f, "Required")), describe(Bool(c.required)));
        EXPECT_EQ(describe(oleGet(f, "AllowZeroLength")), describe(Bool(c.allowZeroLength)));
        EXPECT_EQ(utf8(oleGet(f, "DefaultValue").bstr), c.defaultValue);
        EXPECT_EQ(utf8(oleGet(f, "ValidationRule").bstr), c.validationRule);
        EXPECT_EQ(utf8(oleGet(f, "ValidationText").bstr), c.validationText);
    }
}

TEST_F(JetDesignTest, FieldPropertiesHoldTheOwnMembersThenTheList) {
    const auto reader = ordersDatabase();
    const Variant db = openDatabase("hand-built.mdb");
    const Variant properties = oleGet(field(db, "Code"), "Properties");
    std::vector<std::string> names;
    const std::int32_t count = oleGet(properties, "Count").i4;
    for (std::int32_t i = 0; i < count; ++i)
        names.push_back(utf8(oleGet(oleGet(properties, "Item", OleArgs().int32(i)), "Name").bstr));
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "Type", "Size", "Attributes", "Required", "AllowZeroLength",
                                               "DefaultValue", "ValidationRule", "ValidationText", "Description",
                                               "Caption", "Format", "InputMask"}));
    struct {
        const char* name;
        Variant value;
        std::int16_t type;
    } const cases[] = {
        {"description", Str(u"注文の記号"), 10},
        {"Caption", Str(u"記号"), 10},
        {"InputMask", Str(u"AAA"), 10},
        {"Size", I4(20), 4},
        {"Required", Bool(true), 1},
        {"Type", I2(10), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant property = oleGet(properties, "Item", OleArgs().str(c.name));
        EXPECT_EQ(describe(oleGet(property, "Value")), describe(c.value));
        EXPECT_EQ(describe(oleGet(property, "Type")), describe(I2(c.type)));
    }
    // A number of the list keeps its kind.
    const Variant places = oleGet(oleGet(field(db, "Amount"), "Properties"), "Item", OleArgs().str("DecimalPlaces"));
    EXPECT_EQ(describe(oleGet(places, "Value")), describe(UI1(2)));
    EXPECT_EQ(describe(oleGet(places, "Type")), describe(I2(2)));
}

TEST_F(JetDesignTest, NamesThatAreNotThereFailAsDaoFails) {
    const auto reader = ordersDatabase();
    const Variant db = openDatabase("hand-built.mdb");
    const Variant orders = oleGet(db, "TableDefs", OleArgs().str("Orders"));
    const std::string propertyNotFound =
        platform::wideToAnsi(jet::engineFailure(jet::EngineError::PropertyNotFound).description);
    const std::string itemNotFound =
        platform::wideToAnsi(jet::engineFailure(jet::EngineError::ItemNotFound).description);
    EXPECT_EQ(propertyNotFound, platform::wideToAnsi(u"プロパティが見つかりません。"));
    struct {
        const char* what;
        std::function<void()> call;
        const std::string& message;
        std::int32_t code;
    } const cases[] = {
        {"a field's property never set",
         [&] { oleGet(oleGet(field(db, "Amount"), "Properties"), "Item", OleArgs().str("Description")); },
         propertyNotFound, 3270},
        {"a table's property never set",
         [&] {
             oleGet(oleGet(oleGet(db, "TableDefs", OleArgs().str("Customers")), "Properties"), "Item",
                    OleArgs().str("Description"));
         },
         propertyNotFound, 3270},
        {"an index", [&] { oleGet(orders, "Indexes", OleArgs().str("NoSuchIndex")); }, itemNotFound, 3265},
        {"an index by position", [&] { oleGet(orders, "Indexes", OleArgs().int32(3)); }, itemNotFound, 3265},
        {"an index's field",
         [&] { oleGet(oleGet(orders, "Indexes", OleArgs().int32(0)), "Fields", OleArgs().str("Code")); }, itemNotFound,
         3265},
        {"a relation", [&] { oleGet(db, "Relations", OleArgs().str("Nothing")); }, itemNotFound, 3265},
        {"a query", [&] { oleGet(db, "QueryDefs", OleArgs().str("Nothing")); }, itemNotFound, 3265},
        {"a parameter", [&] { oleGet(oleGet(db, "QueryDefs", OleArgs().int32(0)), "Parameters", OleArgs().str("x")); },
         itemNotFound, 3265},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const platform::EOleException& error) {
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.code(), static_cast<std::int32_t>(0x800A0000u | static_cast<std::uint32_t>(c.code)));
        }
    }
}

TEST_F(JetDesignTest, TableDefGivesItsValidationAndProperties) {
    const auto reader = ordersDatabase();
    const Variant db = openDatabase("hand-built.mdb");
    const Variant orders = oleGet(db, "TableDefs", OleArgs().str("Orders"));
    EXPECT_EQ(utf8(oleGet(orders, "ValidationRule").bstr), "[Amount]>0");
    EXPECT_EQ(utf8(oleGet(orders, "ValidationText").bstr), "金額は正の数");
    EXPECT_EQ(utf8(oleGet(oleGet(oleGet(orders, "Properties"), "Item", OleArgs().str("Description")), "Value").bstr),
              "受けた注文");
    const Variant customers = oleGet(db, "TableDefs", OleArgs().str("Customers"));
    EXPECT_EQ(utf8(oleGet(customers, "ValidationRule").bstr), "");
    EXPECT_EQ(oleGet(oleGet(customers, "Properties"), "Count").i4, 4);  // Name, Attributes and the validation texts
}

TEST_F(JetDesignTest, TheDamageTheReaderFoundIsTold) {
    const auto reader = ordersDatabase();
    const Variant db = openDatabase("hand-built.mdb");
    EXPECT_EQ(utf8(oleGet(oleGet(db, "TableDefs", OleArgs().str("Customers")), "DesignDamage").bstr),
              "an index of column 9 of 1");
    EXPECT_EQ(utf8(oleGet(oleGet(db, "TableDefs", OleArgs().str("Orders")), "DesignDamage").bstr), "");
    EXPECT_EQ(utf8(oleGet(db, "DesignDamage").bstr), "a row of MSysQueries names no query");
    // What was read is given all the same.
    EXPECT_EQ(oleGet(oleGet(db, "QueryDefs"), "Count").i4, 3);
}

TEST_F(JetDesignTest, IndexesGiveTheirFlagsAndFieldsInKeyOrder) {
    const auto reader = ordersDatabase();
    const Variant db = openDatabase("hand-built.mdb");
    const Variant orders = oleGet(db, "TableDefs", OleArgs().str("Orders"));
    ASSERT_EQ(oleGet(oleGet(orders, "Indexes"), "Count").i4, 3);
    struct {
        const char* name;
        bool primary, unique, ignoreNulls, required, foreign;
        std::vector<std::pair<std::string, std::int32_t>> fields;
    } const cases[] = {
        {"PrimaryKey", true, true, false, true, false, {{"ID", 0}}},
        {"ByCode", false, true, true, false, false, {{"Code", 1}, {"Amount", 0}}},
        {"CustomersOrders", false, false, false, false, true, {{"Customer", 0}}},
    };
    for (std::int32_t i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const Variant byPosition = oleGet(orders, "Indexes", OleArgs().int32(i));
        EXPECT_EQ(utf8(oleGet(byPosition, "Name").bstr), c.name);
        const Variant index = oleGet(oleGet(orders, "Indexes"), "Item", OleArgs().str(c.name));
        EXPECT_EQ(oleGet(index, "Primary").boolVal != 0, c.primary);
        EXPECT_EQ(oleGet(index, "Unique").boolVal != 0, c.unique);
        EXPECT_EQ(oleGet(index, "IgnoreNulls").boolVal != 0, c.ignoreNulls);
        EXPECT_EQ(oleGet(index, "Required").boolVal != 0, c.required);
        EXPECT_EQ(oleGet(index, "Foreign").boolVal != 0, c.foreign);
        std::vector<std::pair<std::string, std::int32_t>> fields;
        const std::int32_t n = oleGet(oleGet(index, "Fields"), "Count").i4;
        for (std::int32_t f = 0; f < n; ++f) {
            const Variant field = oleGet(index, "Fields", OleArgs().int32(f));
            fields.emplace_back(utf8(oleGet(field, "Name").bstr), oleGet(field, "Attributes").i4);
        }
        EXPECT_EQ(fields, c.fields);
    }
    // A field of an index by its name, without regard to case.
    EXPECT_EQ(oleGet(oleGet(oleGet(orders, "Indexes", OleArgs().str("bycode")), "Fields", OleArgs().str("AMOUNT")),
                     "Attributes")
                  .i4,
              0);
    EXPECT_EQ(oleGet(oleGet(oleGet(db, "TableDefs", OleArgs().str("Customers")), "Indexes"), "Count").i4, 0);
}

TEST_F(JetDesignTest, RelationsGiveBothTablesTheirColumnsAndAttributes) {
    const auto reader = ordersDatabase();
    const Variant db = openDatabase("hand-built.mdb");
    ASSERT_EQ(oleGet(oleGet(db, "Relations"), "Count").i4, 2);
    const Variant relation = oleGet(db, "Relations", OleArgs().str("customersorders"));
    EXPECT_EQ(utf8(oleGet(relation, "Name").bstr), "CustomersOrders");
    EXPECT_EQ(utf8(oleGet(relation, "Table").bstr), "Customers");
    EXPECT_EQ(utf8(oleGet(relation, "ForeignTable").bstr), "Orders");
    EXPECT_EQ(oleGet(relation, "Attributes").i4, 0x1100);
    const Variant loose = oleGet(db, "Relations", OleArgs().int32(1));
    EXPECT_EQ(oleGet(loose, "Attributes").i4, 2);
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::int32_t f = 0; f < oleGet(oleGet(loose, "Fields"), "Count").i4; ++f) {
        const Variant field = oleGet(loose, "Fields", OleArgs().int32(f));
        fields.emplace_back(utf8(oleGet(field, "Name").bstr), utf8(oleGet(field, "ForeignName").bstr));
    }
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{{"Name", "Code"}, {"Key", "Row"}}));
}

TEST_F(JetDesignTest, QueryDefsGiveTheirKindStatementConnectionAndParameters) {
    const auto reader = ordersDatabase();
    const Variant db = openDatabase("hand-built.mdb");
    ASSERT_EQ(oleGet(oleGet(db, "QueryDefs"), "Count").i4, 3);
    struct {
        const char* name;
        std::int16_t type;
        const char* sql;
        const char* connect;
        const char* damage;
    } const cases[] = {
        {"BigOrders", 0, "PARAMETERS [Least] Currency;\r\nSELECT *\r\nFROM Orders\r\nWHERE Orders.Amount>=[Least];", "",
         ""},
        {"Remote", 112, "SELECT 1", "ODBC;DSN=x;PWD=********", ""},
        {"Odd", 0, "SELECT *\r\nFROM Orders;", "", "a row of unknown attribute 77 (left out)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant query = oleGet(db, "QueryDefs", OleArgs().str(c.name));
        EXPECT_EQ(utf8(oleGet(query, "Name").bstr), c.name);
        EXPECT_EQ(describe(oleGet(query, "Type")), describe(I2(c.type)));
        EXPECT_EQ(utf8(oleGet(query, "SQL").bstr), c.sql);
        EXPECT_EQ(utf8(oleGet(query, "Connect").bstr), c.connect);
        EXPECT_EQ(utf8(oleGet(query, "DesignDamage").bstr), c.damage);
    }
    const Variant parameter = oleGet(oleGet(db, "QueryDefs", OleArgs().int32(0)), "Parameters", OleArgs().str("least"));
    EXPECT_EQ(utf8(oleGet(parameter, "Name").bstr), "Least");
    EXPECT_EQ(describe(oleGet(parameter, "Type")), describe(I2(5)));
}

TEST_F(JetDesignTest, TheDesignIsReadOnceAndNotAfterClose) {
    const auto reader = ordersDatabase();
    const Variant db = openDatabase("hand-built.mdb");
    oleGet(oleGet(db, "Relations"), "Count");
    oleGet(db, "QueryDefs", OleArgs().int32(2));
    oleGet(db, "Relations", OleArgs().int32(0));
    EXPECT_EQ(testsupport::DesignReader::designCalls(), 1);
    const Variant relations = oleGet(db, "Relations");
    platform::oleProc(db, "Close");
    EXPECT_EQ(messageOf([&] { oleGet(relations, "Count"); }),
              platform::wideToAnsi(jet::engineFailure(jet::EngineError::ObjectClosed).description));
    EXPECT_EQ(messageOf([&] { oleGet(db, "QueryDefs"); }),
              platform::wideToAnsi(jet::engineFailure(jet::EngineError::ObjectClosed).description));
}

}  // namespace
