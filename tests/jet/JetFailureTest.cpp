// Failures, as the caller sees them: files that cannot be opened, names and
// positions that are not there, calls past the last record or after Close.
// None of them leaves anything on standard output or error.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>

#include "EngineTestSupport.h"
#include "WrittenDatabases.h"
#include "platform/text/CodePage.h"
#include "support/TestSupport.h"

namespace {

using namespace jettest;
using platform::OleArgs;
using platform::Variant;

// What the engine says about a file that is no database of its format.
std::string notADatabase(const std::string& path) { return "データベース形式 '" + path + "' を認識できません。"; }

std::string randomBytes(std::size_t size) {
    std::mt19937 generator(20240501);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

constexpr std::size_t kPage = 4096;

// The small database's bytes, written under `options`.
std::string smallDatabaseBytes(const mkmdb::Options& options = {}) {
    testsupport::TempDir scratch;
    mkmdb::Database db = smallDatabase();
    db.options = options;
    return writeDatabase(scratch.file("small.mdb"), db);
}

std::string withPassword(std::u16string password) {
    mkmdb::Options options;
    options.password = std::move(password);
    return smallDatabaseBytes(options);
}

// The offset of the first data page of the catalogue (whose definition is
// on page 2): a copy cut there has a whole header and table definitions,
// but no catalogue records.
std::size_t catalogueRecordsAt(const std::string& file) {
    for (std::size_t page = 0; page + kPage <= file.size(); page += kPage)
        if (file[page] == 0x01 && file[page + 4] == 2 && file[page + 5] == 0 && file[page + 6] == 0 && file[page + 7] == 0)
            return page;
    ADD_FAILURE() << "no data page of the catalogue";
    return file.size();
}

// The small database in which Table3's records lie on pages past the end of
// the file; its catalogue is whole.
std::string withTablePagesOutsideTheFile() {
    testsupport::TempDir scratch;
    mkmdb::Database db = smallDatabase();
    db.tables[2].description.pagesOutsideTheFile = true;
    return writeDatabase(scratch.file("cut.mdb"), db);
}

struct OpenFailure {
    const char* name;
    // Makes the file (or folder) in `dir` and returns its path.
    std::function<std::string(const testsupport::TempDir& dir)> make;
    // The message for that path.
    std::function<std::string(const std::string& path)> message;
    // Whether the failure shows only when the tables are read: the catalogue
    // of a file cut short can still be whole.
    bool whenTablesAreRead = false;
};

void PrintTo(const OpenFailure& f, std::ostream* os) { *os << f.name; }

class JetOpenFailureTest : public EngineTest, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(JetOpenFailureTest, FailsWithTheEnginesMessageAndNoNoise) {
    testsupport::TempDir dir;
    const std::string path = GetParam().make(dir);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const std::string message = messageOf([&] {
        const Variant db = openDatabase(path);
        if (!GetParam().whenTablesAreRead) return;
        const Variant defs = platform::oleGet(db, "TableDefs");
        const std::int32_t count = platform::oleGet(defs, "Count").i4;
        for (std::int32_t i = 0; i < count; ++i) {
            const Variant def = platform::oleGet(db, "TableDefs", OleArgs().int32(i));
            // The name as the program passes it (db/TableReading.cpp).
            const std::string name = platform::wideToAnsi(platform::oleGet(def, "Name").bstr);
            platform::oleCall(db, "OpenRecordset", OleArgs().str(name).int32(1));
        }
    });
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, GetParam().message(path));
    EXPECT_EQ(out + err, "");
}

std::function<std::string(const testsupport::TempDir&)> file(std::function<std::string()> bytes) {
    return [bytes](const testsupport::TempDir& dir) {
        testsupport::writeFile(dir.file("db.mdb"), bytes());
        return dir.file("db.mdb");
    };
}

std::function<std::string()> truncated(std::function<std::size_t(const std::string& whole)> size) {
    return [=] {
        const std::string whole = smallDatabaseBytes();
        return whole.substr(0, size(whole));
    };
}

std::function<std::string()> truncated(std::size_t size) {
    return truncated([=](const std::string&) { return size; });
}

INSTANTIATE_TEST_SUITE_P(
    Files, JetOpenFailureTest,
    ::testing::Values(
        OpenFailure{"Missing", [](const testsupport::TempDir& dir) { return dir.file("missing.mdb"); },
                    [](const std::string& p) { return "ファイル '" + p + "' が見つかりません。"; }},
        OpenFailure{"Folder", [](const testsupport::TempDir& dir) { return dir.path(); },
                    [](const std::string& p) {
                        return "'" + p +
                               "' は有効なパスではありません。パス名が正しいかどうか、およびファイルが置かれている"
                               "サーバーに接続されているかどうかを確認してください。";
                    }},
        OpenFailure{"Empty", file([] { return std::string(); }), notADatabase},
        OpenFailure{"RandomBytes", file([] { return randomBytes(8 * kPage); }), notADatabase},
        OpenFailure{"Text", file([] { return std::string("Standard Jet DB? no, a letter.\n"); }), notADatabase},
        OpenFailure{"HeaderOnly", file(truncated(200)), notADatabase},
        OpenFailure{"OnePage", file(truncated(kPage)), notADatabase},
        OpenFailure{"PartOfAPage", file(truncated([](const std::string& whole) { return whole.size() / 2 + 1000; })),
                    notADatabase},
        OpenFailure{"CatalogueCut", file(truncated(catalogueRecordsAt)), notADatabase},
        OpenFailure{"LastPageCut", file(truncated([](const std::string& whole) { return whole.size() - kPage; })),
                    notADatabase},
        OpenFailure{"TablePagesOutsideTheFile", file(withTablePagesOutsideTheFile), notADatabase, true},
        OpenFailure{"DatabasePassword", file([] { return withPassword(u"secret"); }),
                    [](const std::string&) { return std::string("パスワードが不正です。"); }},
        OpenFailure{"OneCharacterPassword", file([] { return withPassword(u"\u5bc6"); }),
                    [](const std::string&) { return std::string("パスワードが不正です。"); }}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return info.param.name; });

class JetPermissionTest : public EngineTest {};

// Root reads any file: as root, the engine is tried in a child process that
// has become an unprivileged user.
TEST_F(JetPermissionTest, RefusesAFileTheUserMayNotRead) {
    testsupport::TempDir dir;
    const std::string path = dir.file("locked.mdb");
    writeDatabase(path);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const std::string expected = "ファイル '" + path + "' は既に使用されているか、または使用する権限がありません。";
    if (geteuid() != 0) {
        if (access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "this file system lets the user read a file of mode 000";
        EXPECT_EQ(messageOf([&] { openDatabase(path); }), expected);
        return;
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr uid_t kNobody = 65534;
    EXPECT_EXIT(
        {
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
            const std::string message = messageOf([&] { openDatabase(path); });
            std::fprintf(stderr, "%s\n", message.c_str());
            _exit(message == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

class JetMisuseTest : public EngineTest {};

const std::string kNotInCollection = "項目がこのコレクションにありません。";
const std::string kNoCurrentRecord = "現在のレコードがありません。";
const std::string kClosed = "オブジェクトが無効か、設定されていません。";

TEST_F(JetMisuseTest, NamesAndPositionsThatAreNotThere) {
    testsupport::TempDir dir;
    writeDatabase(dir.file("small.mdb"));
    Variant db = openDatabase(dir.file("small.mdb"));
    Variant def = platform::oleGet(db, "TableDefs", OleArgs().str("Table1"));
    Variant rs = platform::oleCall(db, "OpenRecordset", OleArgs().str("Table1").int32(1));
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {kNotInCollection, [&] { platform::oleGet(db, "TableDefs", OleArgs().str("Nothing")); }},
        {kNotInCollection, [&] { platform::oleGet(db, "TableDefs", OleArgs().int32(kSmallDatabaseTables)); }},
        {kNotInCollection, [&] { platform::oleGet(db, "TableDefs", OleArgs().int32(-1)); }},
        // Containers of the catalogue are no tables.
        {kNotInCollection, [&] { platform::oleGet(db, "TableDefs", OleArgs().str("Tables")); }},
        {kNotInCollection, [&] { platform::oleGet(def, "Fields", OleArgs().str("Z")); }},
        {kNotInCollection, [&] { platform::oleGet(def, "Fields", OleArgs().int32(9)); }},
        {kNotInCollection, [&] { platform::oleGet(rs, "Fields", OleArgs().str("Z")); }},
        {"入力テーブルまたはクエリ 'Nothing' が見つかりません。名前が正しいかどうかを確認してください。",
         [&] { platform::oleCall(db, "OpenRecordset", OleArgs().str("Nothing").int32(1)); }},
        {"入力テーブルまたはクエリ 'Forms' が見つかりません。名前が正しいかどうかを確認してください。",
         [&] { platform::oleCall(db, "OpenRecordset", OleArgs().str("Forms").int32(1)); }},
        {"メソッド 'Refresh' はオートメーション オブジェクトでサポートしていません",
         [&] { platform::oleProc(db, "Refresh"); }},
        {"無効な操作です。", [&] { platform::oleGet(platform::oleGet(def, "Fields", OleArgs().int32(0)), "Value"); }},
    };
    for (const auto& [message, call] : cases) EXPECT_EQ(messageOf(call), message);
}

TEST_F(JetMisuseTest, NoCurrentRecordPastTheLast) {
    testsupport::TempDir dir;
    writeDatabase(dir.file("small.mdb"));
    Variant db = openDatabase(dir.file("small.mdb"));
    Variant empty = platform::oleCall(db, "OpenRecordset", OleArgs().str("Table2").int32(1));
    EXPECT_TRUE(platform::oleGet(empty, "EOF").boolVal);
    EXPECT_EQ(messageOf([&] { platform::oleGet(empty, "Fields", OleArgs().str("column1")); }), kNoCurrentRecord);
    EXPECT_EQ(messageOf([&] { platform::oleProc(empty, "MoveNext"); }), kNoCurrentRecord);

    Variant rs = platform::oleCall(db, "OpenRecordset", OleArgs().str("Table1").int32(1));
    Variant field = platform::oleGet(rs, "Fields", OleArgs().str("A"));
    platform::oleProc(rs, "MoveNext");
    platform::oleProc(rs, "MoveNext");
    EXPECT_TRUE(platform::oleGet(rs, "EOF").boolVal);
    EXPECT_EQ(messageOf([&] { platform::oleGet(field, "Value"); }), kNoCurrentRecord);
    EXPECT_EQ(messageOf([&] { platform::oleProc(rs, "MoveNext"); }), kNoCurrentRecord);
    EXPECT_EQ(describe(platform::oleGet(field, "Name")), "Str A");
}

TEST_F(JetMisuseTest, ObjectsOfAClosedRecordsetOrDatabase) {
    testsupport::TempDir dir;
    writeDatabase(dir.file("small.mdb"));
    Variant db = openDatabase(dir.file("small.mdb"));
    Variant rs = platform::oleCall(db, "OpenRecordset", OleArgs().str("Table1").int32(1));
    Variant field = platform::oleGet(rs, "Fields", OleArgs().str("A"));
    Variant defs = platform::oleGet(db, "TableDefs");
    platform::oleProc(rs, "Close");
    EXPECT_EQ(messageOf([&] { platform::oleGet(rs, "EOF"); }), kClosed);
    EXPECT_EQ(messageOf([&] { platform::oleGet(field, "Value"); }), kClosed);
    // Another record set of the same database is not affected.
    Variant other = platform::oleCall(db, "OpenRecordset", OleArgs().str("Table1").int32(1));
    EXPECT_EQ(describe(platform::oleGet(platform::oleGet(other, "Fields", OleArgs().str("a")), "Value")),
              "Str abcdefg");
    platform::oleProc(db, "Close");
    EXPECT_EQ(messageOf([&] { platform::oleGet(db, "TableDefs"); }), kClosed);
    EXPECT_EQ(messageOf([&] { platform::oleGet(defs, "Count"); }), kClosed);
    EXPECT_EQ(messageOf([&] { platform::oleGet(other, "EOF"); }), kClosed);
}

// The small database in which Table3 is a table linked from another file
// (type 6) or through ODBC (type 4): a catalogue row without a definition.
mkmdb::Database withLinkedTable(std::int16_t type) {
    mkmdb::Database db = smallDatabase();
    db.tables.erase(db.tables.begin() + 2);
    db.entries.push_back(type == mkmdb::objtype::Linked
                             ? mkmdb::CatalogEntry::linked(u"Table3", u"C:\\other.mdb", u"Table3")
                             : mkmdb::CatalogEntry::linkedOdbc(u"Table3", u"ODBC;DSN=other", u"Table3"));
    return db;
}

class JetLinkedTableTest : public EngineTest, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(JetLinkedTableTest, ListsALinkedTableButOpensNoRecordsetOnIt) {
    testsupport::TempDir dir;
    writeDatabase(dir.file("linked.mdb"), withLinkedTable(GetParam()));
    Variant db = openDatabase(dir.file("linked.mdb"));
    const auto tables = tableDefs(db);
    ASSERT_EQ(tables.size(), std::size_t{kSmallDatabaseTables});
    EXPECT_EQ(tables.back(), (std::pair<std::string, std::uint32_t>{"Table3", 0x40000000}));
    EXPECT_EQ(messageOf([&] { platform::oleCall(db, "OpenRecordset", OleArgs().str("Table3").int32(1)); }),
              "無効な操作です。");
    EXPECT_EQ(fieldNames(db, "Table3"), std::vector<std::string>{});
    EXPECT_EQ(readRecords(db, "Table1").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Types, JetLinkedTableTest, ::testing::Values(std::int16_t{4}, std::int16_t{6}));

}  // namespace
