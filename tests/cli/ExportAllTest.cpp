// tabulon-export --all DIR: every table to a file of its own, under names
// made safe for the file system, each file whole or absent, a summary on
// standard error, and status 1 when a table failed.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "cli/CommandRun.h"
#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

const std::u16string kNulName(u"nul\0x", 5);

// Tables with names that are no file names as they are, names that differ
// only in case, and one table ("壊れた") whose pages lie outside the file.
std::string writeOddNames(const std::string& path) {
    using namespace mkmdb;
    std::uint32_t damagedPage = 0;
    {
        DatabaseWriter db(path);
        auto simple = [&db](std::u16string name, std::initializer_list<const char16_t*> values) {
            auto& t = db.addTable({std::move(name), {Column::text(u"v", 20)}});
            for (const char16_t* v : values) t.addRow({std::u16string(v)});
        };
        simple(u"Orders", {u"o1", u"o2"});
        simple(u"ORDERS", {u"O1"});
        simple(u"orders~2", {u"tilde"});
        simple(u"a/b", {u"slash"});
        simple(u"100%", {u"percent"});
        simple(kNulName, {u"nul"});
        simple(u"日本語テーブル", {u"日本"});
        auto& damaged = db.addTable({u"壊れた", {Column::of(u"id", Kind::LongInteger), Column::text(u"name", 40)}});
        for (int i = 0; i < 300; ++i) damaged.addRow({std::int64_t{i}, std::u16string(u"row")});
        damagedPage = damaged.definitionPage();
        db.finish();
    }
    // The damaged table's page usage map is made to start far beyond the end
    // of the file (as in tests/reliability): the definition (at offset 55)
    // points to the map's row; an inline map is a type byte 0, the first page
    // it covers, then its bitmap.
    std::string bytes = testsupport::readFile(path);
    auto u32At = [&bytes](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    const std::uint32_t pointer = u32At(std::size_t{damagedPage} * 4096 + 55);
    const std::size_t mapPage = pointer >> 8, row = pointer & 0xFF;
    const std::size_t rowStart = mapPage * 4096 + (u32At(mapPage * 4096 + 14 + 2 * row) & 0x1FFF);
    EXPECT_EQ(bytes[rowStart], 0) << "an inline page bitmap";
    const auto far = static_cast<std::uint32_t>(bytes.size() / 4096 + 1000);
    std::memcpy(bytes.data() + rowStart + 1, &far, 4);
    testsupport::writeFile(path, bytes);
    return path;
}

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class ExportAllTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string db = writeOddNames(dir.file("odd.mdb"));
};

TEST_F(ExportAllTest, EveryReadableTableIsWrittenWholeUnderASafeName) {
    const std::string out = dir.file("out");  // made by the command
    const Outcome r = runExport({QStringLiteral("--all"), q(out), q(db)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The list has "ORDERS" before "Orders"; the second takes ~3, as
    // "orders~2" is a table's own name.
    const std::set<std::string> expected = {"ORDERS.tsv", "Orders~3.tsv", "orders~2.tsv",      "a%2Fb.tsv",
                                            "100%25.tsv", "nul%00x.tsv",  "日本語テーブル.tsv"};
    EXPECT_EQ(filesIn(out), expected);
    // Each file holds what the table alone gives.
    for (const char* table : {"Orders", "ORDERS", "orders~2", "a/b", "100%", "日本語テーブル"}) {
        SCOPED_TRACE(table);
        const Outcome alone = runExport({q(db), q(table)});
        ASSERT_EQ(alone.status, 0) << alone.err;
        const std::string file = table == std::string("Orders") ? "Orders~3.tsv"
                                 : table == std::string("a/b")  ? "a%2Fb.tsv"
                                 : table == std::string("100%") ? "100%25.tsv"
                                                                : std::string(table) + ".tsv";
        EXPECT_EQ(testsupport::readFile(out + "/" + file), alone.out);
    }
    EXPECT_EQ(testsupport::readFile(out + "/nul%00x.tsv"), "v\r\nnul\r\n");
    // One line for each table, then the summary.
    EXPECT_NE(r.err.find("ORDERS -> " + out + "/ORDERS.tsv\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Orders -> " + out + "/Orders~3.tsv\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("壊れた: データベース形式 '" + db + "' を認識できません。\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.substr(r.err.rfind('\n', r.err.size() - 2) + 1), "テーブル 8 個のうち 7 個を書き出しました (失敗 1 個)\n");
}

TEST_F(ExportAllTest, CsvFilesAndExistingFilesOnlyWithForce) {
    const std::string out = dir.file("csv");
    std::filesystem::create_directory(out);
    testsupport::writeFile(out + "/ORDERS.csv", "keep");
    const Outcome first = runExport({QStringLiteral("--csv"), QStringLiteral("--all=") + q(out), q(db)});
    EXPECT_EQ(first.status, 1);
    EXPECT_EQ(testsupport::readFile(out + "/ORDERS.csv"), "keep");
    EXPECT_NE(first.err.find("ORDERS: ファイル \"" + out + "/ORDERS.csv\" は既にあります。上書きするには --force を指定してください\n"), std::string::npos)
        << first.err;
    EXPECT_EQ(testsupport::readFile(out + "/orders~2.csv"), "v\r\ntilde\r\n");
    EXPECT_NE(first.err.find("(失敗 2 個)"), std::string::npos) << first.err;

    const Outcome forced = runExport({QStringLiteral("--csv"), QStringLiteral("--force"), QStringLiteral("--all"), q(out), q(db)});
    EXPECT_EQ(forced.status, 1);  // the damaged table still fails
    EXPECT_EQ(testsupport::readFile(out + "/ORDERS.csv"), "v\r\nO1\r\n");
    EXPECT_EQ(testsupport::readFile(out + "/Orders~3.csv"), "v\r\no1\r\no2\r\n");
    EXPECT_NE(forced.err.find("(失敗 1 個)"), std::string::npos) << forced.err;
}

TEST_F(ExportAllTest, AllGoodGivesStatusZeroAndABadDatabaseWritesNothing) {
    using namespace mkmdb;
    const std::string good = dir.file("good.mdb");
    {
        DatabaseWriter w(good);
        w.addTable({u"t", {Column::text(u"v", 5)}}).addRow({std::u16string(u"x")});
        w.finish();
    }
    const Outcome ok = runExport({QStringLiteral("--all"), q(dir.file("good")), q(good)});
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.err, "t -> " + dir.file("good") + "/t.tsv\nテーブル 1 個のうち 1 個を書き出しました\n");
    EXPECT_EQ(testsupport::readFile(dir.file("good/t.tsv")), "v\r\nx\r\n");

    const Outcome missing = runExport({QStringLiteral("--all"), q(dir.file("none")), q(dir.file("missing.mdb"))});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "ファイル '" + dir.file("missing.mdb") + "' が見つかりません。\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("none")));

    const Outcome usage = runExport({QStringLiteral("--all"), q(dir.file("x")), q(good), QStringLiteral("t")});
    EXPECT_EQ(usage.status, 2);
}

}  // namespace
