#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QProcess>
#include <csignal>
#include <filesystem>

#include "mkmdb/Database.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using testsupport::fixture;
using testsupport::readFile;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome runExport(const QStringList& args, std::function<void()> inChild = nullptr) {
    QProcess p;
    if (inChild) p.setChildProcessModifier(inChild);
    p.start(QStringLiteral(TABULON_EXPORT_EXE), args);
    p.waitForFinished(120000);
    const QByteArray out = p.readAllStandardOutput(), err = p.readAllStandardError();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out.toStdString(), err.toStdString()};
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// The command writes exactly what the window's export writes.
class ExportCommandTest : public ::testing::Test {
protected:
    void expectSameAsWindow(const std::string& database) {
        app.open(database);
        ASSERT_TRUE(app.dialogs.errors.empty());
        const Outcome list = runExport({q(database)});
        EXPECT_EQ(list.status, 0) << list.err;
        std::string expectedList;
        for (const std::string& t : app.tables()) expectedList += t + "\n";
        EXPECT_EQ(list.out, expectedList);
        for (const std::string& table : app.tables()) {
            SCOPED_TRACE(database + " " + table);
            app.select(table);
            const std::string window = app.exportTo(dir.file("window.tsv"));
            const Outcome toStdout = runExport({q(database), q(table)});
            EXPECT_EQ(toStdout.status, 0) << toStdout.err;
            EXPECT_EQ(toStdout.out, window);
            const Outcome toFile = runExport({q(database), q(table), q(dir.file("cli.tsv")), QStringLiteral("--force")});
            EXPECT_EQ(toFile.status, 0) << toFile.err;
            EXPECT_EQ(readFile(dir.file("cli.tsv")), window);
        }
    }
    // A database of two small tables, written for the test.
    std::string smallDatabase() {
        using namespace mkmdb;
        Table first{{u"Table1", {Column::text(u"A", 20), Column::of(u"B", Kind::LongInteger)}}, {}};
        for (std::int64_t i = 0; i < 50; ++i) first.rows.push_back({u"text " + u16(std::to_string(i)), i * 1000});
        Table second{{u"Table2", {Column::of(u"id", Kind::LongInteger), Column::text(u"data", 20)}}, {}};
        for (std::int64_t i = 0; i < 3; ++i) second.rows.push_back({i, u"foo" + u16(std::to_string(i))});
        const std::string path = dir.file("small.mdb");
        write(path, Database{{first, second}, {}, {}});
        return path;
    }
    testsupport::TempDir dir;
    testsupport::FormDriver app;
};

TEST_F(ExportCommandTest, EveryTableOfEveryRealFileMatchesTheWindow) {
    SKIP_WITHOUT_FIXTURES();
    for (const char* file : {"deleted-column.mdb", "empty.mdb", "fixed-text.mdb", "numeric.mdb", "overflow-rows.mdb",
                             "three-tables.mdb", "types.mdb", "unicode-compressed.mdb"})
        expectSameAsWindow(fixture(file));
}

TEST_F(ExportCommandTest, EveryColumnKindOfAWrittenFileMatchesTheWindow) {
    using namespace mkmdb;
    Table t{{u"全種類",
             {Column::of(u"yes", Kind::YesNo), Column::of(u"byte", Kind::Byte), Column::of(u"int", Kind::Integer),
              Column::of(u"long", Kind::LongInteger), Column::of(u"money", Kind::Currency),
              Column::of(u"single", Kind::Single), Column::of(u"double", Kind::Double),
              Column::of(u"when", Kind::DateTime), Column::text(u"text", 50), Column::memo(u"memo"),
              Column::of(u"ole", Kind::Ole), Column::of(u"guid", Kind::ReplicationId), Column::decimal(u"dec", 18, 4)}},
            {}};
    t.rows.push_back({true, std::int64_t{7}, std::int64_t{-3}, std::int64_t{123456}, Currency{15000}, 2.5, 1e20,
                      Date{45000.75}, u" padded\t", std::u16string(5000, u'メ'), Bytes{'x', 0},
                      Guid::parse("{00000000-0000-0000-0000-000000000001}"), Decimal::parse("3.1400")});
    t.rows.push_back({false, null, null, null, null, null, null, null, null, null, null, null, null});
    t.rows.push_back({false, null, null, null, null, null, null, null, u"only text", null, null, null, null});
    const std::string path = dir.file("kinds.mdb");
    write(path, Database{{t}, {}, {}});
    expectSameAsWindow(path);
}

TEST_F(ExportCommandTest, ErrorsGiveTheWindowsMessageAndStatusOne) {
    const std::string database = smallDatabase();
    struct Case {
        QStringList args;
        std::string err;
    } cases[] = {
        {{q(dir.file("none.mdb"))}, "ファイル '" + dir.file("none.mdb") + "' が見つかりません。\n"},
        {{q(database), QStringLiteral("NoSuchTable")}, "NoSuchTable: 項目がこのコレクションにありません。\n"},
        {{q(database), QStringLiteral("NoSuchTable"), q(dir.file("out.tsv"))},
         "NoSuchTable: 項目がこのコレクションにありません。\n"},
        {{q(database), QStringLiteral("テーブルなし")}, "テーブルなし: 項目がこのコレクションにありません。\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = runExport(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tsv")));
}

TEST_F(ExportCommandTest, ExistingOutputIsKeptWithoutForce) {
    const std::string database = smallDatabase();
    const std::string out = dir.file("exists.tsv");
    testsupport::writeFile(out, "keep");
    const Outcome r = runExport({q(database), QStringLiteral("Table2"), q(out)});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "ファイル \"" + out + "\" は既にあります。上書きするには --force を指定してください\n");
    EXPECT_EQ(readFile(out), "keep");
    const Outcome forced = runExport({QStringLiteral("--force"), q(database), QStringLiteral("Table2"), q(out)});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(readFile(out), "id\tdata\r\n0\tfoo0\r\n1\tfoo1\r\n2\tfoo2\r\n");
}

TEST_F(ExportCommandTest, FailedWritesLeaveNoOutputLookingComplete) {
    const std::string database = smallDatabase();
    const Outcome full = runExport({q(database), QStringLiteral("Table1"), QStringLiteral("/dev/full"),
                                QStringLiteral("--force")});
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "ストリームへの書き込みエラー\n");
    // A file that may not grow past 16 bytes (ulimit -f; the signal it
    // raises is left to the command): the reason, and the partial output is
    // removed.
    const std::string out = dir.file("partial.tsv");
    const Outcome limited = runExport({q(database), QStringLiteral("Table1"), q(out)}, [] {
        const rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(limited.status, 1);
    EXPECT_EQ(limited.err, "ストリームへの書き込みエラー。ファイルサイズの上限を超えました\n");
    EXPECT_FALSE(std::filesystem::exists(out));
}

// A usage error is a line that names what is wrong, and where the usage is;
// --help (in the messages' language) and --version answer on standard output.
TEST(ExportCommandUsage, UsageErrorsGiveStatusTwoAndHelpStatusZero) {
    const std::string seeHelp = "使用法は tabulon-export --help で表示します\n";
    struct Case {
        QStringList args;
        std::string err;
    } cases[] = {
        {{}, "tabulon-export: DATABASE を指定してください\n"},
        {{"a", "b", "c", "d"}, "tabulon-export: 引数が多すぎます: 'd'\n"},
        {{"--bogus", "a"}, "tabulon-export: 不明なオプション '--bogus'\n"},
        {{"a", "--foo=1"}, "tabulon-export: 不明なオプション '--foo=1'\n"},
        {{"a", "t", "--encoding"}, "tabulon-export: --encoding には値を指定してください\n"},
        {{"--all=", "a"}, "tabulon-export: --all には値を指定してください\n"},
        {{"--all", "d", "a", "b"}, "tabulon-export: --all には DATABASE だけを指定します\n"},
        {{"--csv", "a"}, "tabulon-export: --csv は TABLE か --all とともに指定します (テーブルの一覧には使えません)\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = runExport(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err, c.err + seeHelp) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
    }
    const Outcome help = runExport({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("使用法: tabulon-export [OPTIONS] DATABASE\n")) << help.out;
    EXPECT_NE(help.out.find("  --force                  既にある出力ファイルを置き換えます\n"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const Outcome version = runExport({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "tabulon-export " TABULON_PROJECT_VERSION "\n");
    EXPECT_EQ(version.err, "");
    // After "--" a name may begin with a dash.
    const Outcome dash = runExport({QStringLiteral("--"), QStringLiteral("-missing.mdb")});
    EXPECT_EQ(dash.status, 1);
    EXPECT_EQ(dash.err, "ファイル '-missing.mdb' が見つかりません。\n");
}

}  // namespace
