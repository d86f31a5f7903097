// Databases written for the test: every column kind, names in other
// scripts, the catalogue flags, long memos, empty values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>

#include "mkmdb/Database.h"
#include "mkmdb/Writer.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using namespace mkmdb;
using Rows = std::vector<std::vector<std::string>>;

class WrittenFilesTest : public ::testing::Test {
protected:
    std::string write(const Database& db, const std::string& name = "db.mdb") {
        const std::string path = dir.file(name);
        mkmdb::write(path, db);
        return path;
    }
    testsupport::TempDir dir;
    testsupport::FormDriver app;
};

TEST_F(WrittenFilesTest, EveryColumnKindShowsItsText) {
    Table t{{u"kinds",
             {Column::of(u"yes", Kind::YesNo), Column::of(u"byte", Kind::Byte), Column::of(u"int", Kind::Integer),
              Column::of(u"long", Kind::LongInteger), Column::of(u"money", Kind::Currency),
              Column::of(u"single", Kind::Single), Column::of(u"double", Kind::Double),
              Column::of(u"when", Kind::DateTime), Column::text(u"text", 50), Column::text(u"packed", 50, true),
              Column::memo(u"memo"), Column::of(u"ole", Kind::Ole), Column::of(u"guid", Kind::ReplicationId),
              Column::decimal(u"dec", 18, 4)}},
            {}};
    t.rows.push_back({true, std::int64_t{255}, std::int64_t{-32768}, std::int64_t{-2147483648LL}, Currency{-12345678},
                      0.1, 1.0 / 3.0, Date{-1.25}, u"tab\there", u"déjà vu", u"line1\r\nline2",
                      Bytes{'A', 0, 'B', 0}, Guid::parse("{01234567-89AB-CDEF-0123-456789ABCDEF}"),
                      Decimal::parse("-12.5000")});
    t.rows.push_back({false, null, null, null, null, null, null, null, u"", null, null, null, null, null});
    app.open(write(Database{{t}, {}, {}}));
    app.select("kinds");
    EXPECT_EQ(app.grid(),
              (Rows{{"yes", "byte", "int", "long", "money", "single", "double", "when", "text", "packed", "memo", "ole",
                     "guid", "dec"},
                    {"True", "255", "-32768", "-2147483648", "-1234.5678", "0.100000001490116", "0.333333333333333",
                     "1899/12/29 6:00:00", "tab\there", "déjà vu", "line1\r\nline2", "AB",
                     "{guid {01234567-89AB-CDEF-0123-456789ABCDEF}}", "-12.5"},
                    {"False", "", "", "", "", "", "", "", "", "", "", "", "", ""},
                    {"[EOF]", "", "", "", "", "", "", "", "", "", "", "", "", ""}}));
    EXPECT_TRUE(app.dialogs.errors.empty());
}

TEST_F(WrittenFilesTest, NamesInOtherScriptsAndMemosOverSeveralPages) {
    std::u16string longMemo;
    for (int i = 0; i < 3000; ++i) longMemo += u"長いメモ" + std::u16string(1, char16_t(u'0' + i % 10));
    Table t{{u"社員名簿", {Column::of(u"番号", Kind::LongInteger), Column::memo(u"Примечание")}}, {}};
    t.rows.push_back({std::int64_t{1}, longMemo});
    app.open(write(Database{{t}, {}, {}}));
    EXPECT_EQ(app.tables(), std::vector<std::string>{"社員名簿"});
    app.select("社員名簿");
    const Rows rows = app.grid();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"番号", "Примечание"}));
    EXPECT_EQ(rows[1][1], mkmdb::utf8(longMemo));
}

TEST_F(WrittenFilesTest, CatalogueFlagsDecideWhatIsListed) {
    auto table = [](std::u16string name, std::uint32_t flagWord) {
        return Table{{std::move(name), {Column::of(u"id", Kind::LongInteger)}, flagWord}, {}};
    };
    Database db{{table(u"plain", 0), table(u"hidden", flags::Hidden), table(u"sys31", flags::System),
                 table(u"sys1", flags::SystemAlt), table(u"all", 0xFFFFFFFFu), table(u"bit30", flags::Linked)},
                {CatalogEntry::linked(u"linkedAway", u"C:\\other.mdb", u"Orders"), CatalogEntry::container(u"Forms")},
                {}};
    app.open(write(db));
    EXPECT_EQ(app.tables(), (std::vector<std::string>{"bit30", "hidden", "linkedAway", "plain"}));
    app.select("hidden");
    EXPECT_EQ(app.grid(), (Rows{{"id"}, {"[EOF]"}}));
    app.select("linkedAway");
    ASSERT_EQ(app.dialogs.errors.size(), 1u);
    EXPECT_EQ(app.dialogs.errors[0].text, "無効な操作です。.");
}

TEST_F(WrittenFilesTest, TablesAreListedByNameIgnoringCase) {
    Database db;
    for (const char16_t* name : {u"b", u"Zeta", u"B", u"a", u"\u00C4rger", u"\u00E4pfel"})
        db.tables.push_back(Table{{name, {Column::of(u"id", Kind::LongInteger)}}, {}});
    app.open(write(db));
    // Names equal but for case keep the order of their code units.
    EXPECT_EQ(app.tables(), (std::vector<std::string>{"a", "B", "b", "Zeta", "äpfel", "Ärger"}));
}

// However far from sorted the catalogue is, the list is in the same order:
// tables made in order, in reverse, and interleaved (mixed case, some names
// equal but for case).
TEST_F(WrittenFilesTest, TablesAreSortedWhateverTheCatalogueOrder) {
    std::vector<std::u16string> names;
    for (int i = 0; i < 40; ++i) {
        std::u16string name = u"t";
        name += char16_t(u'0' + i / 10);
        name += char16_t(u'0' + i % 10);
        if (i % 3 == 0) name[0] = u'T';
        names.push_back(name);
    }
    names.push_back(u"t05");
    std::vector<std::string> expected;
    for (const std::u16string& name : names) expected.push_back(mkmdb::utf8(name));
    std::stable_sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        std::string fa = a, fb = b;
        for (char& c : fa) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : fb) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return fa != fb ? fa < fb : a < b;
    });
    std::vector<std::u16string> reversed(names.rbegin(), names.rend());
    std::vector<std::u16string> interleaved;
    for (std::size_t i = 0; i < names.size(); i += 2) interleaved.push_back(names[i]);
    for (std::size_t i = 1; i < names.size(); i += 2) interleaved.push_back(names[i]);
    int file = 0;
    for (const auto* order : {&names, &reversed, &interleaved}) {
        Database db;
        for (const std::u16string& name : *order)
            db.tables.push_back(Table{{name, {Column::of(u"id", Kind::LongInteger)}}, {}});
        app.open(write(db, "order" + std::to_string(file++) + ".mdb"));
        EXPECT_EQ(app.tables(), expected);
    }
}

// A database with a password asks for it: the right one opens it (and its
// tables load with it), a wrong one gives the engine's message and asks
// again, Cancel ends the open without a message.
TEST_F(WrittenFilesTest, PasswordProtectedDatabaseAsksForItsPassword) {
    Table t{{u"t", {Column::of(u"id", Kind::LongInteger)}}, {{std::int64_t{7}}}};
    Database db{{t}, {}, {}};
    db.options.password = u"secret";
    const std::string path = write(db);
    const struct {
        const char* name;
        std::vector<std::optional<std::string>> answers;
        std::size_t errors;  // "パスワードが不正です。" shown
        bool opened;
    } cases[] = {
        {"cancelled", {std::nullopt}, 0, false},
        {"right", {"secret"}, 0, true},
        {"wrong, then right", {"Secret", "secret"}, 1, true},
        {"empty, wrong, then cancelled", {"", "geheim", std::nullopt}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FormDriver window;
        window.dialogs.passwordAnswers.assign(c.answers.begin(), c.answers.end());
        window.open(path);
        EXPECT_EQ(window.dialogs.passwordPrompts.size(), c.answers.size());
        EXPECT_EQ(window.dialogs.passwordPrompts.front(),
                  "データベース '" + path + "' はパスワードで保護されています。\r\nパスワード:");
        ASSERT_EQ(window.dialogs.errors.size(), c.errors);
        for (const auto& error : window.dialogs.errors) EXPECT_EQ(error.text, "パスワードが不正です。.");
        EXPECT_EQ(window.tables(), c.opened ? std::vector<std::string>{"t"} : std::vector<std::string>{});
        EXPECT_EQ(window.form.edtFileName->ansiText(), path);
        if (!c.opened) continue;
        window.select("t");
        EXPECT_EQ(window.grid(), (Rows{{"id"}, {"7"}, {"[EOF]"}}));
        EXPECT_EQ(window.dialogs.errors.size(), c.errors);
    }
}

// The password is forgotten when another database is opened: the same file
// opened again asks again.
TEST_F(WrittenFilesTest, ThePasswordIsForgottenWhenAnotherDatabaseOpens) {
    Table t{{u"t", {Column::of(u"id", Kind::LongInteger)}}, {}};
    Database locked{{t}, {}, {}};
    locked.options.password = u"secret";
    const std::string lockedPath = write(locked, "locked.mdb");
    const std::string plainPath = write(Database{{t}, {}, {}}, "plain.mdb");
    app.dialogs.passwordAnswers = {"secret", std::nullopt};
    app.open(lockedPath);
    EXPECT_EQ(app.tables(), std::vector<std::string>{"t"});
    EXPECT_TRUE(app.form.edtFileName->ansiText() == lockedPath);
    app.open(plainPath);
    EXPECT_EQ(app.dialogs.passwordPrompts.size(), 1u);
    app.open(lockedPath);
    EXPECT_EQ(app.dialogs.passwordPrompts.size(), 2u);
    EXPECT_TRUE(app.tables().empty());
    EXPECT_TRUE(app.dialogs.errors.empty());
}

}  // namespace

namespace {

// Tables long enough for the load's blocks of rows that are made ready
// ahead, with longer texts than the records before them foretell, or
// shorter, and with record counts in their definitions that are right or
// too large (blocks made ready for records that never come): the grid holds
// exactly the records read.
TEST_F(WrittenFilesTest, BlocksMadeReadyAheadHoldExactlyTheRecordsRead) {
    constexpr int kRecords = 12000;
    const auto note = [](int r, bool growing) {
        const bool early = r < 4500;
        return std::string(std::size_t(early == growing ? 8 : 200), char('a' + r % 26)) + std::to_string(r);
    };
    const struct {
        bool growing;  // longer texts from record 4500 on, else shorter ones
        std::uint32_t count;
        std::string marker;
    } cases[] = {
        {true, kRecords, "[EOF]"},
        {true, 30000, "[破損: 30000 件中 12000 件]"},
        {false, kRecords, "[EOF]"},
        {false, 20000, "[破損: 20000 件中 12000 件]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.growing ? "growing" : "shrinking") + " texts, count " + std::to_string(c.count));
        const std::string path = dir.file("t.mdb");
        std::uint32_t definition = 0;
        Rows expected{{"id", "note"}};
        {
            DatabaseWriter db(path);
            auto& t = db.addTable({u"t", {Column::of(u"id", Kind::LongInteger), Column::text(u"note", 255)}});
            for (int r = 0; r < kRecords; ++r) {
                const std::string text = note(r, c.growing);
                t.addRow({std::int64_t{r}, std::u16string(text.begin(), text.end())});
                expected.push_back({std::to_string(r), text});
            }
            definition = t.definitionPage();
            db.finish();
        }
        std::string bytes = testsupport::readFile(path);
        std::memcpy(bytes.data() + std::size_t{definition} * 4096 + 16, &c.count, 4);
        testsupport::writeFile(path, bytes);
        app.open(path);
        app.select("t");
        expected.push_back({c.marker, ""});
        ASSERT_EQ(app.grid(), expected);
    }
}

}  // namespace
