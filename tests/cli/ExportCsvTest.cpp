// tabulon-export --csv: every field comes back from an independent CSV
// reader (Python's csv module) as the window's cell text, and the quoting
// is RFC 4180's.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <filesystem>

#include "cli/CommandRun.h"
#include "mkmdb/Database.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;
using Rows = std::vector<std::vector<std::string>>;

// The rows of a CSV file as Python's csv module reads it, in UTF-8.
Rows readWithPython(const std::string& path, const char* encoding) {
    // newline='' leaves line ends inside fields to the csv module, and strict=True turns malformed
    // quoting into an error. The rows travel as JSON, so fields with line breaks or quotes survive
    // the pipe, and they are written as bytes so that Python's own output encoding plays no part.
    static const char* script =
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
        "    rows = list(csv.reader(f, strict=True))\n"
        "sys.stdout.buffer.write(json.dumps(rows).encode('utf-8'))\n";
    QProcess p;
    // After -c and the script, Python sees the path as sys.argv[1] and the encoding as
    // sys.argv[2].
    p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), q(path), encoding});
    // Covers a python3 that does not start, one that takes over a minute and a script that raises.
    // The empty result then also fails the caller's comparison, since the window's rows are known
    // not to be empty.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "python3: " << p.readAllStandardError().toStdString();
        return {};
    }
    Rows rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        rows.emplace_back();
        for (const QJsonValue& field : row.toArray()) rows.back().push_back(field.toString().toStdString());
    }
    return rows;
}

std::string writeMemoTables(const std::string& path) {
    using namespace mkmdb;
    // The third column's name contains a comma and quotes, so the header line needs quoting as
    // well as the data.
    Table memo{{u"メモ",
                {Column::of(u"番号", Kind::LongInteger), Column::memo(u"本文"), Column::text(u"見出し, \"引用\"", 50),
                 Column::of(u"値", Kind::Double), Column::of(u"日時", Kind::DateTime), Column::of(u"可", Kind::YesNo)}},
               {}};
    const std::u16string texts[] = {
        u"tab\there",
        u"line1\r\nline2\rline3\nline4",
        u"say \"hi\", ok",
        u"  leading and trailing  ",
        u"\t\r\n,\"",
        u",",
        u"\"",
        u"\"\"",
        u"",
        u"日本語, \"テキスト\"\r\n二行目",
        u"=1+2",
        std::u16string(3000, u'長') + u"\n,\"\t" + std::u16string(3000, u'x'),
    };
    std::int64_t id = 0;
    for (const std::u16string& text : texts) {
        ++id;
        // The heading is at most 40 characters of the text plus two spaces, 42 in all, which fits
        // the column's 50. The spaces at both ends must survive the export. Dividing by 3 gives
        // long fractions such as 1/3 along with whole numbers such as 3/3.
        memo.rows.push_back({id, text, u" " + text.substr(0, 40) + u" ", double(id) / 3, Date{45000.5 + double(id)}, id % 2 == 0});
    }
    // The loop leaves id at 12, so this row is number 13, with Null in every field that is neither
    // the number nor the Yes/No.
    memo.rows.push_back({id + 1, null, null, null, null, false});
    // A table of one field: a line of one empty field is not an empty line.
    Table single{{u"一列", {Column::text(u"only", 10)}}, {{u""}, {null}, {u"x"}, {u" "}}};
    write(path, Database{{memo, single}, {}, {}});
    return path;
}

class ExportCsvTest : public ::testing::Test {
protected:
    // The window's header and data rows of the table (without the end marker).
    Rows windowRows(const std::string& table) {
        // The test must have opened db in app before this: the fixture creates the database but
        // does not open it.
        app.select(table);
        Rows rows = app.grid();
        rows.pop_back();
        return rows;
    }
    // dir comes before db because db's initialiser needs it.
    testsupport::TempDir dir;
    testsupport::FormDriver app;
    std::string db = writeMemoTables(dir.file("memo.mdb"));
};

TEST_F(ExportCsvTest, EveryFieldComesBackFromACsvReaderAsTheWindowsText) {
    app.open(db);
    // The window supplies the expected values, so an error on opening ends the test here.
    ASSERT_TRUE(app.dialogs.errors.empty());
    // Pairs each option set with the Python codec that undoes it. utf-8-sig removes the byte order
    // mark, which plain utf-8 would leave attached to the first column name.
    struct Case {
        QStringList options;
        const char* pythonEncoding;
    } cases[] = {
        {{"--csv"}, "utf-8"},
        {{"--csv", "--bom"}, "utf-8-sig"},
        {{"--csv", "--encoding", "UTF-16LE"}, "utf-16-le"},
    };
    for (const char* table : {"メモ", "一列"}) {
        const Rows window = windowRows(table);
        // Guards against comparing with an empty or cut-off grid. With headers, the two tables
        // should give 14 and 5 rows.
        ASSERT_GT(window.size(), 3u);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(table) + " " + c.options.join(' ').toStdString());
            const std::string out = dir.file("out.csv");
            const Outcome r = runExport(c.options + QStringList{QStringLiteral("--force"), q(db), q(table), q(out)});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(readWithPython(out, c.pythonEncoding), window);
        }
    }
}

TEST_F(ExportCsvTest, QuotingIsRfc4180s) {
    using namespace mkmdb;
    // The rows are chosen in pairs for the quoting rule: spaces, a tab and an apostrophe stay
    // bare, while a comma, a quote, a lone CR and a lone LF each force quotes.
    Table t{{u"q", {Column::text(u"a", 20), Column::text(u"b", 20)}},
            {{u"plain", u" spaced "}, {u"x,y", u"say \"hi\""}, {u"cr\r", u"lf\n"}, {u"", null}, {u"\t", u"'"}}};
    const std::string path = dir.file("q.mdb");
    write(path, Database{{t}, {}, {}});
    // No output file is named, so the CSV arrives on standard output and can be compared directly.
    const Outcome r = runExport({QStringLiteral("--csv"), q(path), QStringLiteral("q")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The fourth data row is a single comma: without --portable, the empty text and the Null are
    // both written as nothing.
    EXPECT_EQ(r.out,
              "a,b\r\n"
              "plain, spaced \r\n"
              "\"x,y\",\"say \"\"hi\"\"\"\r\n"
              "\"cr\r\",\"lf\n\"\r\n"
              ",\r\n"
              "\t,'\r\n");
}

// With a database and no table the command lists the tables, and --csv is refused for that. The
// whole of standard error is compared, so an extra line would fail too.
TEST_F(ExportCsvTest, CsvIsNotForTheTableList) {
    const Outcome r = runExport({QStringLiteral("--csv"), q(db)});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tabulon-export: --csv は TABLE か --all とともに指定します (テーブルの一覧には使えません)\n"
                     "使用法は tabulon-export --help で表示します\n");
}

}  // namespace
