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
#include "jet/FileHeader.h"
#include "support/TestSupport.h"

namespace {

using namespace jettest;
using platform::OleArgs;
using platform::Variant;

// What the engine says about a file that is no database of its format.
std::string notADatabase(const std::string& path) { return "データベース形式 '" + path + "' を認識できません。"; }

std::string fixtureBytes(const char* name) { return testsupport::readFile(testsupport::fixture(name)); }

std::string randomBytes(std::size_t size) {
    std::mt19937 generator(20240501);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// A copy of a fixture protected with a database password, as the header
// keeps it: the password's UTF-16 bytes, masked with the whole days of the
// file's creation date, inside the header's masked area.
std::string withDatabasePassword(std::string file, const std::u16string& password) {
    std::vector<std::uint8_t> page(file.begin(), file.begin() + 4096);
    jet::toggleHeaderMask(page, false);
    double created = 0;
    std::memcpy(&created, &page[0x72], sizeof created);
    const auto days = static_cast<std::uint32_t>(static_cast<std::int32_t>(created));
    for (std::size_t i = 0; i < 40; ++i) {
        const std::uint8_t plain = i / 2 < password.size() ? static_cast<std::uint8_t>(password[i / 2] >> (8 * (i % 2))) : 0;
        page[0x42 + i] = plain ^ static_cast<std::uint8_t>(days >> (8 * (i % 4)));
    }
    jet::toggleHeaderMask(page, false);
    std::copy(page.begin(), page.end(), file.begin());
    return file;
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
    SKIP_WITHOUT_FIXTURES();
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
            const Variant name = platform::oleGet(def, "Name");
            platform::oleCall(db, "OpenRecordset", OleArgs().value(name).int32(1));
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

std::function<std::string()> truncated(const char* fixture, std::size_t size) {
    return [=] { return fixtureBytes(fixture).substr(0, size); };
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
        OpenFailure{"RandomBytes", file([] { return randomBytes(8 * 4096); }), notADatabase},
        OpenFailure{"Text", file([] { return std::string("Standard Jet DB? no, a letter.\n"); }), notADatabase},
        OpenFailure{"HeaderOnly", file(truncated("types.mdb", 200)), notADatabase},
        OpenFailure{"OnePage", file(truncated("types.mdb", 4096)), notADatabase},
        OpenFailure{"PartOfAPage", file(truncated("types.mdb", 10 * 4096 + 1000)), notADatabase},
        OpenFailure{"CatalogueCut", file(truncated("three-tables.mdb", 12 * 4096)), notADatabase},
        OpenFailure{"TablesCut", file(truncated("types.mdb", 371 * 4096)), notADatabase, true},
        OpenFailure{"LastPagesCut", file(truncated("three-tables.mdb", 60 * 4096)), notADatabase, true},
        OpenFailure{"DatabasePassword", file([] { return withDatabasePassword(fixtureBytes("types.mdb"), u"secret"); }),
                    [](const std::string&) { return std::string("パスワードが不正です。"); }},
        OpenFailure{"OneCharacterPassword",
                    file([] { return withDatabasePassword(fixtureBytes("empty.mdb"), u"\u5bc6"); }),
                    [](const std::string&) { return std::string("パスワードが不正です。"); }}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return info.param.name; });

class JetPermissionTest : public EngineTest {};

// Root reads any file: as root, the engine is tried in a child process that
// has become an unprivileged user.
TEST_F(JetPermissionTest, RefusesAFileTheUserMayNotRead) {
    SKIP_WITHOUT_FIXTURES();
    testsupport::TempDir dir;
    const std::string path = dir.file("locked.mdb");
    testsupport::writeFile(path, fixtureBytes("empty.mdb"));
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
    SKIP_WITHOUT_FIXTURES();
    Variant db = openDatabase(testsupport::fixture("types.mdb"));
    Variant def = platform::oleGet(db, "TableDefs", OleArgs().str("Table1"));
    Variant rs = platform::oleCall(db, "OpenRecordset", OleArgs().str("Table1").int32(1));
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {kNotInCollection, [&] { platform::oleGet(db, "TableDefs", OleArgs().str("Nothing")); }},
        {kNotInCollection, [&] { platform::oleGet(db, "TableDefs", OleArgs().int32(9)); }},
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
    SKIP_WITHOUT_FIXTURES();
    Variant db = openDatabase(testsupport::fixture("types.mdb"));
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
    SKIP_WITHOUT_FIXTURES();
    Variant db = openDatabase(testsupport::fixture("types.mdb"));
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

// A copy of types.mdb in which the catalogue says Table3 is a linked table.
std::string withLinkedTable(std::int16_t type) {
    std::string file = fixtureBytes("types.mdb");
    std::string name;  // the name as UTF-16
    for (char c : std::string("Table3")) name += std::string{c, '\0'};
    for (std::size_t page = 0; page + 4096 <= file.size(); page += 4096) {
        auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>((file[at] & 0xFF) | ((file[at + 1] & 0xFF) << 8)); };
        // A data page of the catalogue's table (its definition is on page 2).
        if (file[page] != 0x01 || u16(page + 4) != 2 || u16(page + 6) != 0) continue;
        const std::size_t at = file.find(name, page);
        if (at == std::string::npos || at >= page + 4096) continue;
        std::size_t end = 4096;
        for (unsigned slot = 0; slot < u16(page + 12); ++slot) {
            const std::size_t start = u16(page + 14 + 2 * slot) & 0x1FFF;
            if (page + start <= at && at < page + end) {
                const std::size_t row = page + start;
                file[row + 2 + 8] = static_cast<char>(type);  // Type, an Integer at fixed offset 8
                file[row + 2 + 9] = 0;
                file[row + 2 + 26 + 3] = 0x40;  // Flags, a Long at fixed offset 26: bit 30
                return file;
            }
            end = start;
        }
    }
    ADD_FAILURE() << "Table3 not found in the catalogue";
    return file;
}

class JetLinkedTableTest : public EngineTest, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(JetLinkedTableTest, ListsALinkedTableButOpensNoRecordsetOnIt) {
    SKIP_WITHOUT_FIXTURES();
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("linked.mdb"), withLinkedTable(GetParam()));
    Variant db = openDatabase(dir.file("linked.mdb"));
    const auto tables = tableDefs(db);
    ASSERT_EQ(tables.size(), 9u);
    EXPECT_EQ(tables[7], (std::pair<std::string, std::uint32_t>{"Table3", 0x40000000}));
    EXPECT_EQ(messageOf([&] { platform::oleCall(db, "OpenRecordset", OleArgs().str("Table3").int32(1)); }),
              "無効な操作です。");
    EXPECT_EQ(fieldNames(db, "Table3"), std::vector<std::string>{});
    EXPECT_EQ(readRecords(db, "Table1").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Types, JetLinkedTableTest, ::testing::Values(std::int16_t{4}, std::int16_t{6}));

}  // namespace
