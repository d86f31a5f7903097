// Files that are no good database, opened through the window's open command
// (File > Open) and through tabulon-export: each gives the engine's message
// (in the error box, or on standard error), nothing crashes, and the window
// goes on to open a good file afterwards.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcess>
#include <cstring>
#include <functional>
#include <random>

#include "mkmdb/Database.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using namespace mkmdb;

std::string notADatabase(const std::string& path) { return "データベース形式 '" + path + "' を認識できません。."; }

// A small database of two tables, written for the test; its bytes, and the
// page of the definition of its table "people".
struct Written {
    std::string bytes;
    std::uint32_t peoplePage = 0;
};

Written writeSmallDatabase(const std::string& path, Options options = {}) {
    Written out;
    {
        DatabaseWriter db(path, options);
        auto& people = db.addTable(
            {u"people", {Column::of(u"id", Kind::LongInteger), Column::text(u"name", 40), Column::memo(u"note")}});
        for (int i = 0; i < 300; ++i)
            people.addRow({std::int64_t{i}, std::u16string(u"person ") + char16_t(u'A' + i % 26),
                           std::u16string(static_cast<std::size_t>(i % 7) * 100, u'n')});
        out.peoplePage = people.definitionPage();
        db.addTable({u"nothing", {Column::text(u"a", 10)}});
        db.finish();
    }
    out.bytes = testsupport::readFile(path);
    return out;
}

std::string smallDatabase(const std::string& path, Options options = {}) {
    return writeSmallDatabase(path, options).bytes;
}

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// A copy in which the page usage map of table "people" starts far beyond the
// end of the file: its data pages lie outside it. The definition (at offset
// 55) points to the map's row; an inline map is a type byte 0, the first
// page it covers, then its bitmap.
std::string withPagesOutsideTheFile(const std::string& scratch) {
    Written db = writeSmallDatabase(scratch);
    std::string& bytes = db.bytes;
    const std::uint32_t pointer = u32At(bytes, std::size_t{db.peoplePage} * 4096 + 55);
    const std::size_t mapPage = pointer >> 8, row = pointer & 0xFF;
    const std::size_t offsets = mapPage * 4096 + 14 + 2 * row;
    const std::size_t rowStart =
        mapPage * 4096 + ((static_cast<unsigned char>(bytes[offsets]) | (static_cast<unsigned char>(bytes[offsets + 1]) << 8)) & 0x1FFF);
    EXPECT_EQ(bytes[rowStart], 0) << "an inline page bitmap";
    const auto far = static_cast<std::uint32_t>(bytes.size() / 4096 + 1000);
    std::memcpy(bytes.data() + rowStart + 1, &far, 4);
    return bytes;
}

struct BadFile {
    const char* name;
    std::function<std::string(const testsupport::TempDir&)> make;  // returns the path
    std::function<std::string(const std::string&)> message;
    // A table whose pages are damaged shows the message when it is selected:
    // the catalogue that lists it is whole.
    const char* failingTable = nullptr;
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

std::function<std::string(const testsupport::TempDir&)> bytes(std::function<std::string(const std::string&)> make) {
    return [make](const testsupport::TempDir& dir) {
        const std::string path = dir.file("bad.mdb");
        const std::string content = make(dir.file("source.mdb"));
        testsupport::writeFile(path, content);
        return path;
    };
}

std::function<std::string(const std::string&)> cutAt(std::function<std::size_t(std::size_t)> where) {
    return [where](const std::string& scratch) {
        const std::string whole = smallDatabase(scratch);
        return whole.substr(0, where(whole.size()));
    };
}

std::function<std::string(const std::string&)> version(std::uint8_t v) {
    return [v](const std::string& scratch) {
        std::string whole = smallDatabase(scratch);
        whole[0x14] = static_cast<char>(v);
        return whole;
    };
}

std::string randomBytes(std::size_t size) {
    std::mt19937 random(7);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(random());
    return out;
}

class BadFilesTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFilesTest, OpenShowsTheMessageAndTheWindowGoesOn) {
    testsupport::TempDir dir;
    const std::string path = GetParam().make(dir);
    testsupport::FormDriver app;
    // A database with a password asks for it: a wrong one is answered with
    // the engine's message, then the dialog is cancelled. No other file asks.
    app.dialogs.passwordAnswers = {"not the password"};
    app.open(path);
    if (const char* table = GetParam().failingTable) {
        EXPECT_TRUE(app.dialogs.errors.empty());
        app.select(table);
    } else {
        EXPECT_TRUE(app.tables().empty());
    }
    ASSERT_EQ(app.dialogs.errors.size(), 1u);
    EXPECT_EQ(app.dialogs.errors[0].text, GetParam().message(path));

    const std::string good = dir.file("good.mdb");
    smallDatabase(good);
    app.open(good);
    EXPECT_EQ(app.dialogs.errors.size(), 1u);
    EXPECT_EQ(app.tables(), (std::vector<std::string>{"nothing", "people"}));
}

// The same file through tabulon-export: listing its tables (or exporting
// the damaged table) ends with status 1 and the same message on standard
// error, in a line without the "." that the window's error display adds
// after "。", and nothing on standard output.
TEST_P(BadFilesTest, ExportCommandGivesTheSameMessage) {
    testsupport::TempDir dir;
    const std::string path = GetParam().make(dir);
    QStringList args{QString::fromStdString(path)};
    if (const char* table = GetParam().failingTable) args << QString::fromUtf8(table);
    QProcess command;
    command.start(QStringLiteral(TABULON_EXPORT_EXE), args);
    ASSERT_TRUE(command.waitForFinished(120000));
    EXPECT_EQ(command.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(command.exitCode(), 1);
    const std::string shown = GetParam().message(path);
    ASSERT_TRUE(shown.ends_with("。.")) << shown;
    EXPECT_EQ(command.readAllStandardError().toStdString(), shown.substr(0, shown.size() - 1) + "\n");
    EXPECT_EQ(command.readAllStandardOutput().toStdString(), "");
}

constexpr std::size_t kPage = 4096;

INSTANTIATE_TEST_SUITE_P(
    Files, BadFilesTest,
    ::testing::Values(
        BadFile{"Missing", [](const testsupport::TempDir& d) { return d.file("missing.mdb"); },
                [](const std::string& p) { return "ファイル '" + p + "' が見つかりません。."; }},
        BadFile{"Empty", bytes([](const std::string&) { return std::string(); }), notADatabase},
        BadFile{"RandomBytes", bytes([](const std::string&) { return randomBytes(16 * kPage); }), notADatabase},
        BadFile{"CutInTheHeader", bytes(cutAt([](std::size_t) { return 100; })), notADatabase},
        BadFile{"CutAfterTheHeaderPage", bytes(cutAt([](std::size_t) { return kPage; })), notADatabase},
        BadFile{"CutAfterThreePages", bytes(cutAt([](std::size_t) { return 3 * kPage; })), notADatabase},
        BadFile{"CutInTheMiddle", bytes(cutAt([](std::size_t n) { return n / kPage / 2 * kPage; })), notADatabase},
        BadFile{"CutInsideAPage", bytes(cutAt([](std::size_t n) { return n / 2 + 100; })), notADatabase},
        BadFile{"LastPageCut", bytes(cutAt([](std::size_t n) { return n - kPage; })), notADatabase},
        BadFile{"Folder", [](const testsupport::TempDir& d) { return d.path(); },
                [](const std::string& p) {
                    return "'" + p +
                           "' は有効なパスではありません。パス名が正しいかどうか、およびファイルが置かれている"
                           "サーバーに接続されているかどうかを確認してください。.";
                }},
        BadFile{"OlderVersion", bytes(version(0)), notADatabase},
        BadFile{"NewerVersion", bytes(version(7)), notADatabase},
        BadFile{"UnknownVersion", bytes(version(0xFF)), notADatabase},
        BadFile{"PagesOutsideTheFile",
                bytes([](const std::string& scratch) { return withPagesOutsideTheFile(scratch); }),
                notADatabase, "people"},
        BadFile{"DatabasePassword",
                bytes([](const std::string& scratch) {
                    Options options;
                    options.password = u"himitsu";
                    return smallDatabase(scratch, options);
                }),
                [](const std::string&) { return std::string("パスワードが不正です。."); }}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// Root reads any file: as root, the window is driven in a child process that
// has become an unprivileged user.
TEST(BadFilesPermissionTest, AFileTheUserMayNotReadGivesTheAccessMessage) {
    testsupport::TempDir dir;
    chmod(dir.path().c_str(), 0755);
    const std::string path = dir.file("locked.mdb");
    smallDatabase(path);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const std::string expected = "ファイル '" + path + "' は既に使用されているか、または使用する権限がありません。.";
    if (geteuid() != 0 && access(path.c_str(), R_OK) == 0)
        GTEST_SKIP() << "this file system lets the user read a file of mode 000";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr uid_t kNobody = 65534;
            if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
            testsupport::FormDriver app;
            app.open(path);
            const std::string shown = app.dialogs.errors.empty() ? "(no error)" : app.dialogs.errors[0].text;
            std::fprintf(stderr, "%s\n", shown.c_str());
            _exit(shown == expected && app.tables().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A memo of several megabytes is shown whole.
TEST(LargeValuesTest, AVeryLargeMemoIsShownWhole) {
    testsupport::TempDir dir;
    std::u16string memo;
    for (int i = 0; memo.size() < 3'000'000; ++i) memo += u"大きなメモ " + std::u16string(1, char16_t(u'0' + i % 10));
    Table t{{u"big", {Column::of(u"id", Kind::LongInteger), Column::memo(u"memo")}}, {}};
    t.rows.push_back({std::int64_t{1}, memo});
    t.rows.push_back({std::int64_t{2}, std::u16string(u"small")});
    mkmdb::write(dir.file("memo.mdb"), Database{{t}, {}, {}});
    testsupport::FormDriver app;
    app.open(dir.file("memo.mdb"));
    app.select("big");
    EXPECT_TRUE(app.dialogs.errors.empty());
    const auto grid = app.grid();
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_EQ(grid[1][1], mkmdb::utf8(memo));
    EXPECT_EQ(grid[2][1], "small");
}

}  // namespace
