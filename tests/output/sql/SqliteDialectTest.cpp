// Access's SQL and expressions translated to SQLite's: the texts a table of
// cases gives, what is refused and why, and each translation run by a real
// SQLite on a small database, giving the rows (and taking the values) that
// Access would.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "output/sql/SqliteDialect.h"

namespace {

using db::FieldType;
using output::sql::sqliteCheck;
using output::sql::sqliteDefault;
using output::sql::sqliteSelect;

// A database in memory, its rows read back as texts ("NULL" for a Null).
class Db {
public:
    Db() { EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK); }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // The statements' error message, empty when they ran.
    std::string exec(const std::string& sql) {
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
        std::string message = rc == SQLITE_OK ? "" : error ? error : "error";
        sqlite3_free(error);
        return message;
    }

    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql;
            return out;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                if (i > 0) row += '|';
                const auto* text = sqlite3_column_text(st, i);
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            out.push_back(row);
        }
        EXPECT_EQ(rc, SQLITE_DONE) << sqlite3_errmsg(db_);
        sqlite3_finalize(st);
        return out;
    }

    std::vector<std::string> columnNames(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_);
            return out;
        }
        for (int i = 0; i < sqlite3_column_count(st); ++i) out.emplace_back(sqlite3_column_name(st, i));
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// The tables the queries below run on (Text columns as TEXT, Long Integer
// and Yes/No as INTEGER, Currency and Date/Time as TEXT, as the SQLite
// output declares them).
const char* const kTables = R"(
CREATE TABLE "People" ("Id" INTEGER, "Name" TEXT, "City" TEXT, "Born" TEXT, "Paid" TEXT, "Active" INTEGER, "Boss" INTEGER);
INSERT INTO "People" VALUES (1, 'Anna', 'Oslo', '1980-05-17', '9.5000', 1, NULL);
INSERT INTO "People" VALUES (2, 'bob', 'oslo', '1991-12-01 08:30:00', '12.0000', 0, 1);
INSERT INTO "People" VALUES (3, 'Carl', NULL, '2001-01-31', '100.2500', 1, 1);
INSERT INTO "People" VALUES (4, 'dora_x', 'Bergen', NULL, '-3.0000', 0, 2);
CREATE TABLE "Orders" ("No" INTEGER, "Person" INTEGER, "Item" TEXT, "Qty" INTEGER);
INSERT INTO "Orders" VALUES (10, 1, 'pen', 3);
INSERT INTO "Orders" VALUES (11, 1, 'ink', 7);
INSERT INTO "Orders" VALUES (12, 3, 'pen', 2);
INSERT INTO "Orders" VALUES (13, 9, 'cap', 1);
)";

struct SelectCase {
    const char16_t* access;
    const char* sqlite;
};

TEST(SqliteSelectTest, TranslatesEachPartOfTheDialect) {
    const SelectCase cases[] = {
        {u"SELECT People.Name\r\nFROM People;", "SELECT `People`.`Name` FROM `People`"},
        {u"SELECT [People].[Name] AS [Full name], City FROM [People] WHERE (((People.Id)>=2));",
         "SELECT `People`.`Name` AS `Full name`, `City` FROM `People` WHERE (CAST(`People`.`Id` AS NUMERIC) >= 2)"},
        {u"SELECT Name FROM People WHERE City=\"Oslo\" And Active=True;",
         "SELECT `Name` FROM `People` WHERE ((`City` COLLATE NOCASE = 'Oslo') AND (CAST(`Active` AS NUMERIC) = 1))"},
        {u"SELECT Name FROM People WHERE Name Like 'a*' Or Name Like \"?ob\" Or Name Like \"*[*]*\";",
         "SELECT `Name` FROM `People` WHERE (((`Name` LIKE 'a%') OR (`Name` LIKE '_ob')) OR (`Name` LIKE '%*%'))"},
        {u"SELECT Name FROM People WHERE Name Like \"*_x\";",
         "SELECT `Name` FROM `People` WHERE (`Name` LIKE '%\\_x' ESCAPE '\\')"},
        {u"SELECT Name & \" of \" & City AS Who FROM People;",
         "SELECT (ifnull(`Name`, '') || ' of ' || ifnull(`City`, '')) AS `Who` FROM `People`"},
        {u"SELECT Name & City FROM People;",
         "SELECT (CASE WHEN `Name` IS NULL AND `City` IS NULL THEN NULL ELSE ifnull(`Name`, '') || ifnull(`City`, '') END)"
         " AS `Expr1000` FROM `People`"},
        {u"SELECT IIf(IsNull(City),\"?\",UCase(City)), Nz(Boss,0) FROM People;",
         "SELECT (CASE WHEN (`City` IS NULL) THEN '?' ELSE upper(`City`) END) AS `Expr1000`, coalesce(`Boss`, 0) AS "
         "`Expr1001` FROM `People`"},
        {u"SELECT DISTINCT City FROM People WHERE City Is Not Null ORDER BY City DESC;",
         "SELECT DISTINCT `City` COLLATE NOCASE AS `City` FROM `People` WHERE (`City` IS NOT NULL) ORDER BY `City` "
         "COLLATE NOCASE DESC"},
        {u"SELECT DISTINCTROW Name FROM People;", "SELECT `Name` FROM `People`"},
        {u"SELECT TOP 2 Name FROM People;", "SELECT `Name` FROM `People` LIMIT 2"},
        {u"SELECT Name FROM People WHERE Id Between 2 And 3 And Id Not In (3,4);",
         "SELECT `Name` FROM `People` WHERE ((CAST(`Id` AS NUMERIC) BETWEEN 2 AND 3) AND (CAST(`Id` AS NUMERIC) NOT IN "
         "(3, 4)))"},
        {u"SELECT Name FROM People WHERE Born<#1/1/1990# Or Born>=#2001-01-31 00:00:00#;",
         "SELECT `Name` FROM `People` WHERE ((`Born` COLLATE NOCASE < '1990-01-01') OR (`Born` COLLATE NOCASE >= "
         "'2001-01-31'))"},
        {u"SELECT People.Name, Orders.Item\r\nFROM People LEFT JOIN Orders ON People.Id = Orders.Person;",
         "SELECT `People`.`Name`, `Orders`.`Item` FROM `People` LEFT JOIN `Orders` ON (`People`.`Id` COLLATE NOCASE = "
         "`Orders`.`Person`)"},
        {u"SELECT Orders.Item, Count(*) AS N, Sum(Orders.Qty) AS Total FROM Orders GROUP BY Orders.Item HAVING "
         u"Sum(Orders.Qty)>2;",
         "SELECT `Orders`.`Item`, count(*) AS `N`, sum(`Orders`.`Qty`) AS `Total` FROM `Orders` GROUP BY "
         "`Orders`.`Item` COLLATE NOCASE HAVING (CAST(sum(`Orders`.`Qty`) AS NUMERIC) > 2)"},
        {u"SELECT Name FROM People\r\nUNION ALL SELECT Item FROM Orders\r\nORDER BY Name;",
         "SELECT `Name` FROM `People` UNION ALL SELECT `Item` FROM `Orders` ORDER BY `Name` COLLATE NOCASE"},
        {u"SELECT 7/2 AS a, 7\\2 AS b, 7 Mod 2 AS c, Int(-1.5) AS d, Fix(-1.5) AS e;",
         "SELECT (CAST(7 AS REAL) / 2) AS `a`, (CAST(round(7) AS INTEGER) / CAST(round(2) AS INTEGER)) AS `b`, "
         "(CAST(round(7) AS INTEGER) % CAST(round(2) AS INTEGER)) AS `c`, (CASE WHEN (- 1.5) < CAST((- 1.5) AS INTEGER) "
         "THEN CAST((- 1.5) AS INTEGER) - 1 ELSE CAST((- 1.5) AS INTEGER) END) AS `d`, CAST((- 1.5) AS INTEGER) AS `e`"},
        {u"SELECT People.Id, Orders.Person AS Id2 FROM People, Orders;",
         "SELECT `People`.`Id`, `Orders`.`Person` AS `Id2` FROM `People`, `Orders`"},
        {u"SELECT People.Name, Boss.Name FROM People INNER JOIN People AS Boss ON People.Boss = Boss.Id;",
         "SELECT `People`.`Name` AS `People.Name`, `Boss`.`Name` AS `Boss.Name` FROM `People` INNER JOIN `People` AS "
         "`Boss` ON (`People`.`Boss` COLLATE NOCASE = `Boss`.`Id`)"},
    };
    for (const auto& c : cases) {
        const auto t = sqliteSelect(c.access);
        ASSERT_TRUE(t.sql) << t.reason;
        EXPECT_EQ(*t.sql, c.sqlite);
        // and SQLite takes it as a view, and reads it
        Db db;
        ASSERT_EQ(db.exec(kTables), "");
        EXPECT_EQ(db.exec("CREATE VIEW v AS " + *t.sql + "; SELECT * FROM v;"), "") << *t.sql;
    }
}

// Texts made of Access's pieces in random order (the same every run):
// each is translated or refused with a reason, and what translates SQLite
// reads. Under the sanitizers, no read out of bounds, no leak, no
// exception out of the calls.
TEST(SqliteSelectTest, PiecesInAnyOrderAreTranslatedOrRefused) {
    const std::u16string_view pieces[] = {
        u"SELECT ", u"DISTINCT ", u"TOP 2 ", u"Name", u"People.Id", u"*", u", ", u" FROM People", u" AS x",
        u" INNER JOIN Orders ON People.Id = Orders.Person", u" LEFT JOIN ", u"(", u")", u" WHERE ", u" ORDER BY ",
        u" GROUP BY ", u" HAVING ", u" UNION ", u" = ", u" <> ", u" Like ", u"\"a*\"", u"'b'", u"#1/2/2003#",
        u"#", u"\"", u"[", u"]", u" And ", u" Or ", u"Not ", u" Is Null", u" Between 1 And 2", u" In (1,2)",
        u"IIf(", u"Nz(", u"Len(", u"Int(", u" & ", u" + ", u" - ", u" * ", u" / ", u" \\ ", u" Mod ", u"1",
        u"2.5", u"True", u"Date()", u";", u"\r\n", u".", u"!", u"PARAMETERS x Long;", u"TRANSFORM ", u"é", u"\0",
    };
    std::uint32_t seed = 12345;
    const auto random = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    Db db;
    ASSERT_EQ(db.exec(kTables), "");
    int translated = 0;
    // and expressions of values and operators alone, in a SELECT's places
    const std::u16string_view values[] = {u"Name", u"Id", u"1", u"2.5", u"'b'", u"\"a*\"", u"#1/2/2003#",
                                          u"True", u"Null", u"Date()", u"Len(Name)", u"Int(Id)", u"Nz(City,'-')"};
    const std::u16string_view operators[] = {u" = ", u" <> ", u" < ", u" & ", u" + ", u" - ", u" * ", u" / ",
                                             u" \\ ", u" Mod ", u" And ", u" Or ", u" Like "};
    const auto expression = [&] {
        std::u16string e = random(4) == 0 ? u"Not " : u"";
        e += values[random(std::size(values))];
        for (std::uint32_t k = random(4); k > 0; --k) {
            e += operators[random(std::size(operators))];
            e += values[random(std::size(values))];
        }
        return random(3) == 0 ? u"(" + e + u")" : e;
    };
    for (int i = 0; i < 20000; ++i) {
        std::u16string text = i % 2 ? u"SELECT " : u"";
        const std::uint32_t count = 1 + random(14);
        for (std::uint32_t k = 0; k < count; ++k) text += pieces[random(std::size(pieces))];
        if (i % 4 == 3) text = u"SELECT " + expression() + u" FROM People WHERE " + expression() + u";";
        const auto t = sqliteSelect(text);
        if (t.sql) {
            ++translated;
            // SQLite may refuse a name of no column, or two of one name;
            // never our text's grammar.
            const std::string error = db.exec("CREATE VIEW w AS " + *t.sql + "; DROP VIEW w;");
            for (const char* bad : {"syntax error", "incomplete input", "unrecognized token"})
                EXPECT_EQ(error.find(bad), std::string::npos) << error << " in " << *t.sql;
        } else {
            EXPECT_FALSE(t.reason.empty());
        }
        const auto check = sqliteCheck(text, std::string_view("`c`"));
        if (check) {
            EXPECT_EQ(db.exec("CREATE TABLE k (c, CHECK (" + *check + ")); DROP TABLE k;"), "") << *check;
        }
        for (const FieldType type : {FieldType::Text, FieldType::DateTime, FieldType::Currency, FieldType::Boolean}) {
            if (const auto d = sqliteDefault(text, type)) {
                EXPECT_EQ(db.exec("CREATE TABLE d (c DEFAULT " + *d + "); DROP TABLE d;"), "") << *d;
            }
        }
    }
    EXPECT_GT(translated, 1000);
}

struct RowsCase {
    const char16_t* access;
    std::vector<std::string> rows;  // as Access gives them (Yes/No as 1)
};

// Each translation made a view of SQLite's, whose rows are those Access
// gives for the same data.
TEST(SqliteSelectTest, ViewsGiveTheRowsAccessGives) {
    const RowsCase cases[] = {
        // Texts compare without case, as in Access.
        {u"SELECT Id FROM People WHERE City=\"OSLO\";", {"1", "2"}},
        {u"SELECT Id FROM People WHERE Name In ('ANNA','Bob');", {"1", "2"}},
        {u"SELECT Id FROM People WHERE Name Between \"b\" And \"C\";", {"2"}},
        {u"SELECT Id FROM People WHERE Name Like \"B*\" Or Name Like '*[?]';", {"2"}},
        {u"SELECT Id FROM People WHERE Name Like \"*_x\";", {"4"}},
        {u"SELECT Id FROM People WHERE Name Like \"d*x\";", {"4"}},
        // A Currency value is TEXT in the file, compared with a number as a number.
        {u"SELECT Id FROM People WHERE Paid>10;", {"2", "3"}},
        {u"SELECT Id FROM People WHERE Paid Between 0 And 10;", {"1"}},
        {u"SELECT Id FROM People WHERE Active=Yes;", {"1", "3"}},
        {u"SELECT Id FROM People WHERE Not Active;", {"2", "4"}},
        // Dates compare as the stored text.
        {u"SELECT Id FROM People WHERE Born>=#12/1/1991#;", {"2", "3"}},
        {u"SELECT Id FROM People WHERE Born<#1991-12-01 08:30:01#;", {"1", "2"}},
        // & leaves a Null out, Null only when every part is.
        {u"SELECT Id, Name & \"@\" & City FROM People ORDER BY Id;",
         {"1|Anna@Oslo", "2|bob@oslo", "3|Carl@", "4|dora_x@Bergen"}},
        {u"SELECT City & Born FROM People WHERE Id=4 Or Id=3 ORDER BY Id;", {"2001-01-31", "Bergen"}},
        {u"SELECT Nz(City,\"-\") & \"\" FROM People WHERE Id=3;", {"-"}},
        {u"SELECT (City & Born) & \"!\", (Born & (Born)), Born & (City & Born) FROM People WHERE Id=4;",
         {"Bergen!|NULL|Bergen"}},
        {u"SELECT Left(Name,2), Right(Name,2), Right(Name,0), Right(Name,9), Mid(Name,2,2), Mid(Name,3), Len(Name) "
         u"FROM People WHERE Id=1;",
         {"An|na||Anna|nn|na|4"}},
        {u"SELECT UCase(Name), LCase(Name), \"[\" & Trim(\"  x \") & \"]\", InStr(Name,\"N\") FROM People WHERE Id=1;",
         {"ANNA|anna|[x]|2"}},
        {u"SELECT 7/2, 7\\2, -7\\2, 7 Mod 3, -7 Mod 3, Int(-1.5), Int(1.5), Fix(-1.5), Int(2);",
         {"3.5|3|-3|1|-1|-2|1|-1|2"}},
        {u"SELECT IIf(Boss Is Null,\"top\",\"under \" & Boss) FROM People WHERE Id<3 ORDER BY Id;",
         {"top", "under 1"}},
        {u"SELECT Switch(Id=1,\"one\",Id=2,\"two\") FROM People ORDER BY Id;", {"one", "two", "NULL", "NULL"}},
        // Order and groups ignore case, as Access's do.
        {u"SELECT City FROM People WHERE City Is Not Null ORDER BY City, Id;", {"Bergen", "Oslo", "oslo"}},
        {u"SELECT Count(*) AS N FROM People GROUP BY City ORDER BY Count(*);", {"1", "1", "2"}},
        {u"SELECT People.Name, Orders.Item\r\nFROM People INNER JOIN Orders ON People.Id = Orders.Person\r\n"
         u"ORDER BY Orders.No;",
         {"Anna|pen", "Anna|ink", "Carl|pen"}},
        {u"SELECT People.Id, Orders.No\r\nFROM People LEFT JOIN Orders ON People.Id = Orders.Person\r\n"
         u"WHERE Orders.No Is Null;",
         {"2|NULL", "4|NULL"}},
        {u"SELECT Orders.No, People.Name\r\nFROM People RIGHT JOIN Orders ON People.Id = Orders.Person\r\n"
         u"WHERE People.Id Is Null;",
         {"13|NULL"}},
        {u"SELECT Orders.No\r\nFROM (People INNER JOIN Orders ON People.Id = Orders.Person) INNER JOIN People AS B ON "
         u"People.Boss = B.Id\r\nORDER BY Orders.No;",
         {"12"}},
        {u"SELECT Item, Sum(Qty) AS Total FROM Orders GROUP BY Item HAVING Sum(Qty)>2 ORDER BY Item;",
         {"ink|7", "pen|5"}},
        {u"SELECT Item FROM Orders WHERE Person In (SELECT Id FROM People WHERE Active) ORDER BY [No];",
         {"pen", "ink", "pen"}},
        {u"SELECT Name FROM People WHERE Exists (SELECT * FROM Orders WHERE Orders.Person=People.Id);",
         {"Anna", "Carl"}},
        {u"SELECT City FROM People WHERE Id<3 UNION ALL SELECT City FROM People WHERE Id=1 ORDER BY City;",
         {"Oslo", "oslo", "Oslo"}},
        {u"SELECT DISTINCTROW Name FROM People WHERE Id=1;", {"Anna"}},
        {u"SELECT TOP 1 Name FROM People WHERE Id=3;", {"Carl"}},
        {u"SELECT Count(*) FROM (SELECT TOP 3 Id FROM People) AS T;", {"3"}},
        {u"SELECT P.Name FROM [SELECT Name, Id FROM People WHERE Id>2]. AS P ORDER BY P.Id;", {"Carl", "dora_x"}},
        {u"SELECT Date()=Date(), Len(Now())>=10, Len(Time())=8;", {"1|1|1"}},
        {u"SELECT Year(Born), Month(Born), Day(Born), Hour(Born), Minute(Born), Second(Born) FROM People ORDER BY Id;",
         {"1980|5|17|0|0|0", "1991|12|1|8|30|0", "2001|1|31|0|0|0", "NULL|NULL|NULL|NULL|NULL|NULL"}},
        {u"SELECT Year(#10:20:30#), Month(#10:20:30#), Day(#10:20:30#), Hour(#10:20:30#), Minute(#10:20:30#), "
         u"Second(#10:20:30#), Year(Date())=Year(Now());",
         {"1899|12|30|10|20|30|1"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto t = sqliteSelect(c.access);
        ASSERT_TRUE(t.sql) << "case " << i << ": " << t.reason;
        Db db;
        ASSERT_EQ(db.exec(kTables), "");
        ASSERT_EQ(db.exec("CREATE VIEW v AS " + *t.sql), "") << *t.sql;
        std::vector<std::string> rows = db.rows("SELECT * FROM v");
        EXPECT_EQ(rows, c.rows) << *t.sql;
    }
}

TEST(SqliteSelectTest, NamesTheViewsColumnsAsAccessNamesTheQuerysFields) {
    Db db;
    ASSERT_EQ(db.exec(kTables), "");
    const auto t = sqliteSelect(
        u"SELECT People.Name, Boss.Name, People.Id*2, People.City AS Place, Len(Boss.City)\r\nFROM People INNER JOIN People AS "
        u"Boss ON People.Boss=Boss.Id;");
    ASSERT_TRUE(t.sql) << t.reason;
    ASSERT_EQ(db.exec("CREATE VIEW v AS " + *t.sql), "");
    EXPECT_EQ(db.columnNames("SELECT * FROM v"),
              (std::vector<std::string>{"People.Name", "Boss.Name", "Expr1000", "Place", "Expr1001"}));
}

// With the tables' column types, a Currency column (TEXT in the file)
// compares, orders and takes its Min and Max by value; without them by its
// text where nothing else makes it a number.
TEST(SqliteSelectTest, CurrencyColumnsByValueWhenTheTypesAreKnown) {
    const output::sql::ColumnTypes types = [](std::u16string_view table, std::u16string_view column)
        -> std::optional<FieldType> {
        const auto is = [](std::u16string_view a, std::u16string_view b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
                       return (x | 0x20) == (y | 0x20);
                   });
        };
        if (is(table, u"People")) {
            if (is(column, u"Paid")) return FieldType::Currency;
            if (is(column, u"Id") || is(column, u"Boss")) return FieldType::Long;
            if (is(column, u"Name") || is(column, u"City") || is(column, u"Born")) return FieldType::Text;
        }
        return std::nullopt;
    };
    const RowsCase cases[] = {
        {u"SELECT Id FROM People ORDER BY Paid;", {"4", "1", "2", "3"}},
        {u"SELECT Id FROM People ORDER BY People.Paid DESC;", {"3", "2", "1", "4"}},
        {u"SELECT Max(Paid), Min(Paid) FROM People;", {"100.25|-3"}},
        {u"SELECT People.Id FROM People INNER JOIN People AS B ON People.Boss = B.Id WHERE People.Paid > B.Paid;",
         {"2", "3"}},
        {u"SELECT Id FROM People WHERE Paid Between B And 50;", {}},
        {u"SELECT Id FROM People WHERE Paid In (SELECT Paid FROM People WHERE Id=2);", {"2"}},
        // A subquery's columns have no known type: its Paid orders as text.
        {u"SELECT T.Id FROM (SELECT Id, Paid FROM People) AS T ORDER BY T.Paid, T.Id;", {"4", "3", "2", "1"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto t = sqliteSelect(c.access, types);
        if (i == 4) {  // B names no column of People: SQLite's error, not a guess
            ASSERT_TRUE(t.sql) << t.reason;
            Db db;
            ASSERT_EQ(db.exec(kTables), "");
            EXPECT_NE(db.exec("CREATE VIEW v AS " + *t.sql + "; SELECT * FROM v;"), "");
            continue;
        }
        ASSERT_TRUE(t.sql) << "case " << i << ": " << t.reason;
        Db db;
        ASSERT_EQ(db.exec(kTables), "");
        ASSERT_EQ(db.exec("CREATE VIEW v AS " + *t.sql), "") << *t.sql;
        EXPECT_EQ(db.rows("SELECT * FROM v"), c.rows) << *t.sql;
    }
    // Without the types: the text's order.
    const auto t = sqliteSelect(u"SELECT Id FROM People ORDER BY Paid;");
    ASSERT_TRUE(t.sql);
    EXPECT_EQ(*t.sql, "SELECT `Id` FROM `People` ORDER BY `Paid` COLLATE NOCASE");
    EXPECT_EQ(*sqliteSelect(u"SELECT Id FROM People ORDER BY Paid;", types).sql,
              "SELECT `Id` FROM `People` ORDER BY CAST(`Paid` AS NUMERIC)");
    // Columns known to hold no text compare as they are, so that an index
    // on them serves the join; texts, and what is not known, without case.
    EXPECT_EQ(*sqliteSelect(u"SELECT B.Id FROM People INNER JOIN People AS B ON People.Boss = B.Id;", types).sql,
              "SELECT `B`.`Id` FROM `People` INNER JOIN `People` AS `B` ON (`People`.`Boss` = `B`.`Id`)");
    EXPECT_EQ(*sqliteSelect(u"SELECT B.Id FROM People INNER JOIN People AS B ON People.City = B.Name;", types).sql,
              "SELECT `B`.`Id` FROM `People` INNER JOIN `People` AS `B` ON (`People`.`City` COLLATE NOCASE = `B`.`Name`)");
    EXPECT_EQ(*sqliteSelect(u"SELECT B.Id FROM People INNER JOIN People AS B ON People.Boss = B.Id;").sql,
              "SELECT `B`.`Id` FROM `People` INNER JOIN `People` AS `B` ON (`People`.`Boss` COLLATE NOCASE = `B`.`Id`)");
}

// The forms the engine's QueryDef.SQL gives: each a view SQLite makes and
// reads, with the rows Access gives.
TEST(SqliteSelectTest, TheEnginesFormsOfAQuerysSql) {
    Db db;
    ASSERT_EQ(db.exec("CREATE TABLE T (a INTEGER, b TEXT); INSERT INTO T VALUES (1, 'x'), (1, 'y'), (2, 'z');"
                      "CREATE TABLE A (k INTEGER, y INTEGER); INSERT INTO A VALUES (1, 1), (2, 2);"
                      "CREATE TABLE B (k INTEGER, x INTEGER, y INTEGER); INSERT INTO B VALUES (1, 1, 1);"
                      "CREATE TABLE C (k INTEGER, x INTEGER); INSERT INTO C VALUES (1, 1);"
                      "CREATE TABLE D (k INTEGER); INSERT INTO D VALUES (1), (3);"
                      "CREATE TABLE \"Order Details\" (Price TEXT); INSERT INTO \"Order Details\" VALUES ('2.5000');"
                      "CREATE TABLE 社員 (名前 TEXT); INSERT INTO 社員 VALUES ('山田');"),
              "");
    const RowsCase cases[] = {
        {u"SELECT *\r\nFROM T;", {"1|x", "1|y", "2|z"}},
        {u"SELECT *, [a]*2 AS Twice\r\nFROM T;", {"1|x|2", "1|y|2", "2|z|4"}},
        {u"SELECT DISTINCTROW T.a\r\nFROM T;", {"1", "1", "2"}},
        {u"SELECT *\r\nFROM T\r\nWITH OWNERACCESS OPTION;", {"1|x", "1|y", "2|z"}},
        {u"SELECT OD.[Price] AS [Unit Price], 社員.名前\r\nFROM [Order Details] AS OD, 社員;", {"2.5000|山田"}},
        {u"SELECT *\r\nFROM T\r\nORDER BY T.a DESC, T.b;", {"2|z", "1|x", "1|y"}},
        {u"SELECT A.k, C.x\r\nFROM A LEFT JOIN (B INNER JOIN C ON B.x = C.x) ON A.y = B.y;", {"1|1", "2|NULL"}},
        {u"SELECT D.k, A.k\r\nFROM ((A INNER JOIN B ON A.k = B.k) LEFT JOIN C ON B.k = C.k) RIGHT JOIN D ON C.k = D.k;",
         {"1|1", "3|NULL"}},
        {u"SELECT T.a, Count(*) AS N\r\nFROM T\r\nGROUP BY T.a\r\nHAVING ((Count(*))>1);", {"1|2"}},
        {u"SELECT 1 AS One;", {"1"}},
        {u"SELECT a FROM T WHERE a=2\r\nUNION\r\nSELECT k FROM D\r\nORDER BY a DESC;", {"3", "2", "1"}},
    };
    for (const auto& c : cases) {
        const auto t = sqliteSelect(c.access);
        ASSERT_TRUE(t.sql) << t.reason;
        ASSERT_EQ(db.exec("DROP VIEW IF EXISTS v; CREATE VIEW v AS " + *t.sql), "") << *t.sql;
        EXPECT_EQ(db.rows("SELECT * FROM v"), c.rows) << *t.sql;
    }
    for (const char16_t* refused : {u"SELECT DISTINCT TOP 25 PERCENT T.a\r\nFROM T;",
                                    u"SELECT *\r\nFROM T IN 'C:\\data\\other.mdb';",
                                    u"PARAMETERS [Least] Currency;\r\nSELECT *\r\nFROM T\r\nWHERE T.a>=[Least];"})
        EXPECT_FALSE(sqliteSelect(refused).sql);
}

// A name that names no column must not become a text: SQLite takes a
// "double-quoted" one so, a parameter of Access's would become a constant.
TEST(SqliteSelectTest, ANameOfNoColumnIsAnErrorNotAText) {
    const auto t = sqliteSelect(u"SELECT Name FROM People WHERE City=[Which city];");
    ASSERT_TRUE(t.sql) << t.reason;
    Db db;
    ASSERT_EQ(db.exec(kTables), "");
    EXPECT_NE(db.exec("CREATE VIEW v AS " + *t.sql + "; SELECT * FROM v;"), "");
}

// DISTINCT and UNION take rows that differ in the case of their texts
// alone as one, as Access does (which keeps one of the two: the rows are
// compared here in lower case).
TEST(SqliteSelectTest, DistinctAndUnionTakeTextsOfOtherCaseAsOne) {
    const RowsCase cases[] = {
        {u"SELECT City FROM People WHERE Id<3 UNION SELECT Item FROM Orders WHERE [No]=10;", {"oslo", "pen"}},
        {u"SELECT City FROM People WHERE Id<3 UNION ALL SELECT Item FROM Orders WHERE [No]=10;", {"oslo", "oslo", "pen"}},
        {u"SELECT DISTINCT City FROM People WHERE City Is Not Null ORDER BY City;", {"bergen", "oslo"}},
        {u"SELECT DISTINCT City, Active FROM People WHERE City Is Not Null ORDER BY City, Active;",
         {"bergen|0", "oslo|0", "oslo|1"}},
    };
    for (const auto& c : cases) {
        const auto t = sqliteSelect(c.access);
        ASSERT_TRUE(t.sql) << t.reason;
        Db db;
        ASSERT_EQ(db.exec(kTables), "");
        ASSERT_EQ(db.exec("CREATE VIEW v AS " + *t.sql), "") << *t.sql;
        std::vector<std::string> rows = db.rows("SELECT * FROM v");
        for (std::string& row : rows)
            for (char& ch : row) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        if (std::u16string_view(c.access).find(u"ORDER BY") == std::u16string_view::npos)
            std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, c.rows) << *t.sql;
    }
}

// TOP n with ORDER BY keeps the rows tied with the n-th, as Access does.
TEST(SqliteSelectTest, TopKeepsTheRowsTiedWithTheLast) {
    const RowsCase cases[] = {
        {u"SELECT TOP 1 City, Id FROM People WHERE City Is Not Null ORDER BY City DESC;", {"Oslo|1", "oslo|2"}},
        {u"SELECT TOP 2 Person, Sum(Qty) AS Total FROM Orders GROUP BY Person ORDER BY Sum(Qty) DESC;",
         {"1|10", "3|2"}},
        {u"SELECT TOP 2 Item FROM Orders ORDER BY Item;", {"cap", "ink"}},
        {u"SELECT TOP 3 Item FROM Orders ORDER BY Item;", {"cap", "ink", "pen", "pen"}},
        {u"SELECT TOP 3 Item, Qty*2 FROM Orders ORDER BY Item, Qty;", {"cap|2", "ink|14", "pen|4"}},
    };
    for (const auto& c : cases) {
        const auto t = sqliteSelect(c.access);
        ASSERT_TRUE(t.sql) << t.reason;
        Db db;
        ASSERT_EQ(db.exec(kTables), "");
        ASSERT_EQ(db.exec("CREATE VIEW v AS " + *t.sql), "") << *t.sql;
        const bool two = c.rows.front().find('|') != std::string::npos;
        EXPECT_EQ(db.columnNames("SELECT * FROM v").size(), two ? 2u : 1u);
        EXPECT_EQ(db.rows(two ? "SELECT * FROM v ORDER BY 1, 2" : "SELECT * FROM v ORDER BY 1"), c.rows) << *t.sql;
    }
}

struct RefusedCase {
    const char16_t* access;
    const char* reason;  // a part of it
};

TEST(SqliteSelectTest, RefusesWhatSqliteWouldSayWithAnotherMeaning) {
    const RefusedCase cases[] = {
        {u"PARAMETERS [Which] Text ( 255 );\r\nSELECT * FROM People WHERE City=[Which];", "parameters"},
        {u"SELECT TOP 10 PERCENT Name FROM People;", "PERCENT"},
        {u"SELECT TOP 2 * FROM People ORDER BY Born;", "TOP n with ORDER BY and *"},
        {u"SELECT DISTINCT TOP 2 City FROM People ORDER BY City;", "DISTINCT"},
        {u"SELECT Format(Born,\"yyyy\") FROM People;", "Format()"},
        {u"SELECT Name FROM People WHERE Name Like \"A#*\";", "#"},
        {u"SELECT Name FROM People WHERE Name Like \"[A-C]*\";", "list of characters"},
        {u"SELECT Name FROM People WHERE Name Like [Pattern];", "pattern"},
        {u"SELECT Name + \"x\" FROM People;", "+"},
        {u"SELECT #1/1/2020# + 1 FROM People;", "dates"},
        {u"SELECT Id & \"x\" FROM People WHERE Id=1.5 & \"\";", "&"},
        {u"SELECT 2^3;", "power"},
        {u"SELECT Year(\"2024-01-31\");", "Year() of a text"},
        {u"SELECT Nz(City) FROM People;", "Nz()"},
        {u"SELECT Id Xor 1 FROM People;", "Xor"},
        {u"SELECT First(Name) FROM People;", "First()"},
        {u"SELECT DISTINCTROW People.Name FROM People INNER JOIN Orders ON People.Id = Orders.Person;", "DISTINCTROW"},
        {u"SELECT Name FROM People IN 'C:\\other.mdb';", "another database"},
        {u"SELECT Name FROM People ORDER BY 1;", "ORDER BY a number"},
        {u"SELECT Name AS City FROM People ORDER BY City;", "alias"},
        {u"SELECT Id*2 AS Twice FROM People WHERE Twice>2;", "WHERE names Twice, also another column's alias"},
        {u"SELECT City, Count(*) AS N FROM People GROUP BY City HAVING N>1;", "HAVING"},
        {u"SELECT Name FROM [People]. AS P;", "another owner"},
        {u"SELECT Name FROM [SELECT Name FROM People WHERE]. AS P;", "value"},
        {u"SELECT Forms!F!Box FROM People;", "form"},
        {u"SELECT Name FROM People WHERE Born>#13/45/2020#;", "calendar"},
        {u"SELECT Name FROM People WHERE Name=\"open;", "quote"},
        {u"SELECT Name FROM People WHERE;", "value"},
        {u"SELECT Name FROM People WHERE Id = *;", "'*' where a value should be"},
        {u"SELECT Id + People.* FROM People;", "* where a value should be"},
        {u"SELECT Table1.col1 WHERE Table1.col1 = \"foo\";", "without FROM"},
        {u"TRANSFORM Count(Id) AS N\r\nSELECT City FROM People GROUP BY City\r\nPIVOT Active;", "crosstab"},
    };
    for (const auto& c : cases) {
        const auto t = sqliteSelect(c.access);
        EXPECT_FALSE(t.sql) << *t.sql;
        EXPECT_NE(t.reason.find(c.reason), std::string::npos) << t.reason;
    }
}

// The nine saved queries of the real Access 97 file jet3-queries.mdb, as
// the engine's QueryDef.SQL writes them from the file's MSysQueries rows:
// the select translates to a view SQLite runs (and so do a second select
// and a union of their forms on tables that hold rows); the union, whose
// parts in the file read no table, and every other kind are refused, each
// saying why.
TEST(SqliteSelectTest, TheQueriesOfARealAccessFile) {
    const char* const tables =
        "CREATE TABLE Table1 (col1 TEXT, col2 TEXT, col3 TEXT);"
        "CREATE TABLE Table2 (col1 TEXT, col2 TEXT, col3 TEXT);"
        "CREATE TABLE Table3 (col1 TEXT, col2 TEXT, col3 TEXT);"
        "INSERT INTO Table1 VALUES ('a', 'x', 'y'), ('b', 'x', 'y'), ('c', 'z', 'z'), ('foo', 'm', 'n');"
        "INSERT INTO Table2 VALUES ('a', 'FOO', '1'), ('b', 'buzz', '2'), ('a', 'a', '3'), ('foo', 'foo', '4');"
        "INSERT INTO Table3 VALUES ('a', 'p', 'q'), ('b', 'r', 's'), ('foo', 't', 'u');";
    const std::u16string select =
        u"SELECT DISTINCT Table1.*, Table2.col1, Table2.col2, Table3.col3\r\n"
        u"FROM (Table1 LEFT JOIN Table3 ON Table1.col1 = Table3.col1) "
        u"INNER JOIN Table2 ON (Table3.col1 = Table2.col1) AND (Table3.col1 = Table2.col2)\r\n"
        u"WHERE (((Table2.col2)=\"foo\" Or (Table2.col2) In (\"buzz\",\"bazz\")))\r\n"
        u"ORDER BY Table2.col1;";
    const std::u16string select2 =
        u"SELECT DISTINCT Table1.col1, Table2.col2, Table3.col3\r\n"
        u"FROM Table1 LEFT JOIN (Table3 INNER JOIN Table2 ON Table3.col1 = Table2.col1) ON Table1.col1 = "
        u"Table3.col1\r\n"
        u"WHERE (((Table2.col2)=\"foo\" Or (Table2.col2) In (\"buzz\",\"bazz\")))\r\n"
        u"ORDER BY Table1.col1;";
    const std::u16string unionQuery =
        u"SELECT Table1.col1, Table1.col2 FROM Table1\r\nwhere Table1.col1 = \"A\"\r\nUNION\r\n"
        u"SELECT Table2.col1, Table2.col2 FROM Table2\r\n"
        u"UNION SELECT Table3.col1, Table3.col2 FROM Table3\r\nwhere Table3.col3 > \"blah\";";
    Db db;
    ASSERT_EQ(db.exec(tables), "");
    for (const auto& [access, rows] : std::vector<std::pair<std::u16string, std::vector<std::string>>>{
             {select, {"foo|m|n|foo|foo|u"}},
             {select2, {"a|FOO|q", "b|buzz|s", "foo|foo|u"}},
             {unionQuery, {"a|a", "a|FOO", "a|p", "a|x", "b|buzz", "b|r", "foo|foo", "foo|t"}},
         }) {
        const auto t = sqliteSelect(access);
        ASSERT_TRUE(t.sql) << t.reason;
        ASSERT_EQ(db.exec("DROP VIEW IF EXISTS v; CREATE VIEW v AS " + *t.sql), "") << *t.sql;
        EXPECT_EQ(db.rows("SELECT * FROM v"), rows) << *t.sql;
    }
    // The union as the file's own rows hold it: its parts read no table.
    const auto fileUnion =
        sqliteSelect(u"Select Table1.col1, Table1.col2\r\nwhere Table1.col1 = \"foo\"\r\nUNION\r\n"
                     u"Select Table2.col1, Table2.col2\r\nUNION ALL\r\nSelect Table3.col1, Table3.col2\r\n"
                     u"where Table3.col3 > \"blah\";");
    EXPECT_FALSE(fileUnion.sql);
    EXPECT_NE(fileUnion.reason.find("without FROM"), std::string::npos) << fileUnion.reason;
    const RefusedCase refused[] = {
        {u"INSERT INTO Table3 ( col2, col2, col3 )\r\nSELECT [Table1].[col2], [Table2].[col2], [Table2].[col3]\r\n"
         u"FROM Table3, Table1 INNER JOIN Table2 ON [Table1].[col1]=[Table2].[col1];",
         "append"},
        {u"TRANSFORM Count([Table2].[col2]) AS CountOfcol2\r\n"
         u"SELECT Table2_1.col1, [Table2].[col3], Avg(Table2_1.col2) AS AvgOfcol2\r\n"
         u"FROM (Table1 INNER JOIN Table2 ON [Table1].[col1]=[Table2].[col1]) "
         u"INNER JOIN Table2 AS Table2_1 ON [Table2].[col1]=Table2_1.col3\r\n"
         u"WHERE ((([Table1].[col1])>\"10\") And ((Table2_1.col1) Is Not Null) And ((Avg(Table2_1.col2))>\"10\"))\r\n"
         u"GROUP BY Table2_1.col1, [Table2].[col3]\r\nORDER BY [Table2].[col3]\r\nPIVOT [Table1].[col1];",
         "crosstab"},
        {u"CREATE TABLE Table5 (col1 CHAR, col2 CHAR);", "data-definition"},
        {u"DELETE Table1.col1, Table1.col2, Table1.col3\r\nFROM Table1\r\nWHERE (((Table1.col1)>\"blah\"));", "delete"},
        {u"SELECT Max(Table2.col1) AS MaxOfcol1, Table2.col2, Table3.col2 INTO Table4\r\n"
         u"FROM (Table2 INNER JOIN Table1 ON Table2.col1 = Table1.col2) RIGHT JOIN Table3 ON Table1.col2 = Table3.col3\r\n"
         u"GROUP BY Table2.col2, Table3.col2\r\n"
         u"HAVING (((Max(Table2.col1))=\"buzz\") AND ((Table2.col2)<>\"blah\"));",
         "make-table"},
        // the pass-through query's own SQL, its server's
        {u"ALTER TABLE Table4 DROP COLUMN col5;", "data-definition"},
        {u"PARAMETERS [User Name] Text ( 255 );\r\n"
         u"UPDATE Table1 SET Table1.col1 = \"foo\", Table1.col2 = [Table2].[col3], [Table2].[col1] = [User Name]\r\n"
         u"WHERE ((([Table2].[col1]) Is Not Null));",
         "update"},
    };
    for (const auto& c : refused) {
        const auto t = sqliteSelect(c.access);
        EXPECT_FALSE(t.sql) << *t.sql;
        EXPECT_NE(t.reason.find(c.reason), std::string::npos) << t.reason;
    }
}

// A query's text comes from the file: nesting without end, or an
// expression whose text would double at each level, is refused, not a
// crash or an exhausted memory.
TEST(SqliteSelectTest, RefusesTextsNestedTooDeeply) {
    const auto repeated = [](std::u16string_view part, int times) {
        std::u16string out;
        for (int i = 0; i < times; ++i) out += part;
        return out;
    };
    const std::u16string texts[] = {
        u"SELECT " + repeated(u"(", 100000) + u"1" + repeated(u")", 100000) + u";",
        u"SELECT 1" + repeated(u"+1", 100000) + u";",
        u"SELECT x FROM T WHERE " + repeated(u"Not ", 100000) + u"x;",
        u"SELECT " + repeated(u"-", 100000) + u"1;",
        u"SELECT x FROM T WHERE a=1" + repeated(u" And a=1", 100000) + u";",
        u"SELECT x FROM T" + repeated(u" INNER JOIN T ON 1=1", 50000) + u";",
        u"SELECT x FROM " + repeated(u"(", 100000) + u"T" + repeated(u")", 100000) + u";",
        u"SELECT x FROM T WHERE x In " + repeated(u"(SELECT x FROM T WHERE x In ", 50000) + u"(1)" +
            repeated(u")", 50000) + u";",
        u"SELECT " + repeated(u"Int(", 40) + u"x" + repeated(u")", 40) + u" FROM T;",
    };
    for (const auto& text : texts) {
        const auto t = sqliteSelect(text);
        EXPECT_FALSE(t.sql);
        EXPECT_NE(t.reason.find("too"), std::string::npos) << t.reason;
    }
    // Within the bounds, a deep text still translates.
    const auto t = sqliteSelect(u"SELECT " + repeated(u"(", 50) + u"1" + repeated(u")", 50) + u" + Int(Int(Int(2)));");
    ASSERT_TRUE(t.sql) << t.reason;
    Db db;
    EXPECT_EQ(db.rows(*t.sql), std::vector<std::string>{"3"});
}

struct DefaultCase {
    const char16_t* access;
    FieldType type;
    std::optional<std::string> sqlite;
};

TEST(SqliteDefaultTest, LiteralsInTheStoredFormAndTheClockAsSqlitesOwn) {
    const DefaultCase cases[] = {
        {u"0", FieldType::Long, "0"},
        {u"-12", FieldType::Integer, "-12"},
        {u"70000", FieldType::Integer, std::nullopt},
        {u"256", FieldType::Byte, std::nullopt},
        {u"1.5", FieldType::Long, std::nullopt},
        {u"1.5", FieldType::Double, "1.5"},
        {u".25", FieldType::Single, "0.25"},
        {u"-2E3", FieldType::Double, "-2E3"},
        {u"1.5", FieldType::Currency, "'1.5000'"},
        {u"-0", FieldType::Currency, "'0.0000'"},
        {u"0.12345", FieldType::Currency, std::nullopt},
        {u"3", FieldType::Decimal, std::nullopt},
        {u"\"abc\"", FieldType::Text, "'abc'"},
        {u"'it''s'", FieldType::Memo, "'it''s'"},
        {u"\"say \"\"hi\"\"\"", FieldType::Text, "'say \"hi\"'"},
        {u"7", FieldType::Text, "'7'"},
        {u"\"7\"", FieldType::Long, std::nullopt},
        {u"Yes", FieldType::Boolean, "1"},
        {u"False", FieldType::Boolean, "0"},
        {u"-1", FieldType::Boolean, "1"},
        {u"0", FieldType::Boolean, "0"},
        {u"#1/31/2024#", FieldType::DateTime, "'2024-01-31'"},
        {u"#2024-01-31 10:00:00#", FieldType::DateTime, "'2024-01-31 10:00:00'"},
        {u"#1/31/2024 2:05 PM#", FieldType::DateTime, "'2024-01-31 14:05:00'"},
        {u"#10:30#", FieldType::DateTime, "'10:30:00'"},
        {u"#1/31/2024#", FieldType::Text, std::nullopt},
        {u"Date()", FieldType::DateTime, "(date('now','localtime'))"},
        {u"=Time()", FieldType::DateTime, "(time('now','localtime'))"},
        {u"Date()", FieldType::Text, std::nullopt},
        {u"Date()+1", FieldType::DateTime, std::nullopt},
        {u"DateAdd(\"d\",1,Date())", FieldType::DateTime, std::nullopt},
        {u"GenGUID()", FieldType::ReplicationId, std::nullopt},
        {u"Null", FieldType::Long, std::nullopt},
        {u"\"unclosed", FieldType::Text, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sqliteDefault(cases[i].access, cases[i].type), cases[i].sqlite) << "case " << i;
}

// Each default taken by SQLite: the stored value, and Date(), Now() and
// Time() as the SQLite output writes today's local date and time.
TEST(SqliteDefaultTest, SqliteTakesEachDefault) {
    const std::pair<const char16_t*, FieldType> columns[] = {
        {u"-12", FieldType::Integer},       {u"1.5", FieldType::Currency},   {u"\"a'b\"", FieldType::Text},
        {u"Yes", FieldType::Boolean},       {u"#1/31/2024#", FieldType::DateTime}, {u"Date()", FieldType::DateTime},
        {u"Now()", FieldType::DateTime},    {u"Time()", FieldType::DateTime}, {u"2.5", FieldType::Double},
    };
    std::string create = "CREATE TABLE t (k INTEGER";
    const char* const declared[] = {"INTEGER", "TEXT", "TEXT", "INTEGER", "TEXT", "TEXT", "TEXT", "TEXT", "REAL"};
    for (std::size_t i = 0; i < std::size(columns); ++i) {
        const auto d = sqliteDefault(columns[i].first, columns[i].second);
        ASSERT_TRUE(d) << i;
        create += ", c" + std::to_string(i) + " " + declared[i] + " DEFAULT " + *d;
    }
    Db db;
    ASSERT_EQ(db.exec(create + "); INSERT INTO t (k) VALUES (1);"), "");
    EXPECT_EQ(db.rows("SELECT c0, typeof(c0), c1, typeof(c1), c2, c3, c4, c8, typeof(c8) FROM t"),
              std::vector<std::string>{"-12|integer|1.5000|text|a'b|1|2024-01-31|2.5|real"});
    // The clock's: today's date, now (the date, and the time unless it is
    // midnight) and the time, in the stored forms.
    EXPECT_EQ(db.rows("SELECT c5 = date('now','localtime'), substr(c6, 1, 10) = c5, "
                      "length(c6) IN (10, 19), c7 GLOB '[0-2][0-9]:[0-5][0-9]:[0-5][0-9]' FROM t"),
              std::vector<std::string>{"1|1|1|1"});
}

// A table's rule over two Currency columns (TEXT in the file) compares
// their values when the types are given, their texts when not.
TEST(SqliteCheckTest, ATablesRuleComparesCurrencyByValueWithTheTypes) {
    const output::sql::ColumnTypes types = [](std::u16string_view table,
                                              std::u16string_view column) -> std::optional<FieldType> {
        if (table == u"Prices" && (column == u"Cost" || column == u"Price")) return FieldType::Currency;
        return std::nullopt;
    };
    const auto typed = sqliteCheck(u"[Cost]<=[Price]", std::nullopt, types, u"Prices");
    ASSERT_EQ(typed, "(CAST(`Cost` AS NUMERIC) <= CAST(`Price` AS NUMERIC))");
    EXPECT_EQ(sqliteCheck(u"[Cost]<=[Price]", std::nullopt), "(`Cost` COLLATE NOCASE <= `Price`)");
    Db db;
    ASSERT_EQ(db.exec("CREATE TABLE Prices (Cost TEXT, Price TEXT, CHECK (" + *typed + "))"), "");
    EXPECT_EQ(db.exec("INSERT INTO Prices VALUES ('9.5000', '12.0000')"), "");
    EXPECT_NE(db.exec("INSERT INTO Prices VALUES ('12.0000', '9.5000')"), "");
}

struct CheckCase {
    const char16_t* rule;
    bool column;  // a column's rule (on `c`), else the table's
    std::optional<std::string> sqlite;
    std::vector<std::string> accepted, refused;  // values of c (or "a,b" of the table's columns) SQLite takes and refuses
};

TEST(SqliteCheckTest, RulesAsChecksThatTakeWhatAccessTakes) {
    const CheckCase cases[] = {
        {u">=0", true, "(CAST(`c` AS NUMERIC) >= 0)", {"0", "5", "NULL", "'2.5000'"}, {"-1", "'-3.0000'"}},
        {u"Is Not Null", true, "(`c` IS NOT NULL)", {"1", "''"}, {"NULL"}},
        {u"Like \"A*\"", true, "(`c` LIKE 'A%')", {"'Apple'", "'apple'", "NULL"}, {"'pear'"}},
        {u"In (\"a\",\"b\")", true, "(`c` COLLATE NOCASE IN ('a', 'b'))", {"'a'", "'B'"}, {"'c'"}},
        {u"Between 1 And 10", true, "(CAST(`c` AS NUMERIC) BETWEEN 1 AND 10)", {"1", "10"}, {"0", "11"}},
        {u"<#1/1/2030#", true, "(`c` COLLATE NOCASE < '2030-01-01')", {"'2029-12-31 23:59:59'"}, {"'2030-01-01'"}},
        {u"\"M\" Or \"F\"", true, "((`c` COLLATE NOCASE = 'M') OR (`c` COLLATE NOCASE = 'F'))", {"'m'", "'F'"}, {"'x'"}},
        {u">0 And <100", true, "((CAST(`c` AS NUMERIC) > 0) AND (CAST(`c` AS NUMERIC) < 100))", {"50"}, {"0", "100"}},
        {u"Not Like \"*x*\"", true, "(NOT (`c` LIKE '%x%'))", {"'abc'"}, {"'aXb'"}},
        {u"<>\"\"", true, "(`c` COLLATE NOCASE <> '')", {"'a'"}, {"''"}},
        {u"Len([c])<=3", true, std::nullopt, {}, {}},
        {u"<=Date()", true, std::nullopt, {}, {}},
        {u"In (SELECT x FROM y)", true, std::nullopt, {}, {}},
        {u"Like \"#*\"", true, std::nullopt, {}, {}},
        {u"[a]<=[b]", false, "(`a` COLLATE NOCASE <= `b`)", {"1,2", "2,2", "NULL,1"}, {"3,2"}},
        {u"[a] Is Null Or [b]>[a]", false, "((`a` IS NULL) OR (`b` COLLATE NOCASE > `a`))", {"NULL,1", "1,2"}, {"2,1"}},
        {u">=0", false, std::nullopt, {}, {}},
    };
    for (const auto& c : cases) {
        const auto check = sqliteCheck(c.rule, c.column ? std::optional<std::string_view>("`c`") : std::nullopt);
        ASSERT_EQ(check, c.sqlite);
        if (!check) continue;
        Db db;
        ASSERT_EQ(db.exec(c.column ? "CREATE TABLE t (c, CHECK (" + *check + "))"
                                   : "CREATE TABLE t (a INTEGER, b INTEGER, CHECK (" + *check + "))"),
                  "");
        const std::string columns = c.column ? "(c)" : "(a, b)";
        for (const auto& v : c.accepted) EXPECT_EQ(db.exec("INSERT INTO t " + columns + " VALUES (" + v + ")"), "") << *check << " " << v;
        for (const auto& v : c.refused)
            EXPECT_NE(db.exec("INSERT INTO t " + columns + " VALUES (" + v + ")"), "") << *check << " " << v;
    }
}

}  // namespace
