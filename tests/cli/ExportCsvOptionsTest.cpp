// tabulon-export's CSV options, read back by Python's csv module field by
// field: --quote-text, --delimiter, --no-header, in the window's style and
// the portable one; and the options that do not go together.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CommandRun.h"
#include "mkmdb/Database.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

// Writes a one-table database whose values are awkward for CSV: text with leading zeros, a memo
// full of separators, an empty text, a row of Nulls and a text that starts like a formula. It
// returns its own argument so that a fixture member can be initialised from the call.
std::string writeCodes(const std::string& path) {
    using namespace mkmdb;
    Table t{{u"郵便",
             {Column::text(u"zip", 8), Column::of(u"n", Kind::LongInteger), Column::of(u"x", Kind::Double),
              Column::memo(u"note"), Column::of(u"on", Kind::YesNo)}},
            {}};
    // This memo holds a semicolon, a comma, quotes, CR LF and a tab together, so with any of these
    // three as the delimiter the field must be quoted to come back whole.
    t.rows.push_back({u"00123", std::int64_t{1}, 1.5, u"a; b, \"c\"\r\nd\te", true});
    // The empty text here and the Null in the next row look the same once texts() has run; the
    // byte comparison in QuotedTextKeepsLeadingZeros is what tells them apart.
    t.rows.push_back({u"0450", std::int64_t{-2}, -0.25, u"", false});
    // The Yes/No field is false even in the row of Nulls, and the expected bytes end that row with
    // false.
    t.rows.push_back({null, null, null, null, false});
    t.rows.push_back({u"=1+1", std::int64_t{3}, 1e-7, u"日本語", true});
    write(path, Database{{t}, {}, {}});
    return path;
}

// The rows as texts, a Null as "" (as a CSV reader gives it).
std::vector<std::vector<std::string>> texts(const Rows& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rows) {
        out.emplace_back();
        for (const auto& field : row) out.back().push_back(field.value_or(""));
    }
    return out;
}

class ExportCsvOptionsTest : public ::testing::Test {
protected:
    // dir has to stay above db: members are initialised in order of declaration, and db's
    // initialiser calls dir.file().
    testsupport::TempDir dir;
    std::string db = writeCodes(dir.file("codes.mdb"));

    // The CSV written with `options`, read back with `delimiter`.
    std::vector<std::vector<std::string>> csv(const QStringList& options, const char* delimiter,
                                              std::string* bytes = nullptr) {
        // Each call reuses this name, so a loop over cases writes the same file again; that is
        // what --force is passed for.
        const std::string out = dir.file("out.csv");
        const Outcome r = runExport(options + QStringList{QStringLiteral("--csv"), QStringLiteral("--force"), q(db),
                                                          QStringLiteral("郵便"), q(out)});
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. After a failure the reading below still runs.
        EXPECT_EQ(r.status, 0) << r.err;
        // The raw bytes are for tests of the quoting itself, which the parsed rows no longer show.
        if (bytes != nullptr) *bytes = testsupport::readFile(out);
        return texts(readBack({QStringLiteral("csv"), q(out), QStringLiteral("utf-8"), QString::fromUtf8(delimiter)}));
    }
};

TEST_F(ExportCsvOptionsTest, EveryFieldComesBackWithEachOption) {
    // The expected fields: the window's grid, and the portable TSV read back.
    testsupport::FormDriver app;
    app.open(db);
    app.select("郵便");
    std::vector<std::vector<std::string>> window = app.grid();
    window.pop_back();  // the end marker
    const std::string tsv = dir.file("portable.tsv");
    ASSERT_EQ(runExport({QStringLiteral("--portable"), q(db), QStringLiteral("郵便"), q(tsv)}).status, 0);
    const auto portable = texts(readBack({QStringLiteral("tsv"), q(tsv), QStringLiteral("\x01")}));
    // The header and four data rows. It is fatal because the next line indexes the second row.
    ASSERT_EQ(portable.size(), 5u);
    // One row is checked against literals, so that the CSV and the TSV cannot agree merely by
    // being wrong in the same way.
    EXPECT_EQ(portable[1], (std::vector<std::string>{"00123", "1", "1.5", "a; b, \"c\"\r\nd\te", "true"}));
    // Takes the rows by value: erasing the header here leaves window and portable whole for the
    // other cases.
    auto withoutHeader = [](std::vector<std::vector<std::string>> rows) {
        rows.erase(rows.begin());
        return rows;
    };
    // The options go to the exporter, the delimiter to the reader. They differ on purpose for the
    // tab, which is given once as a backslash and a t and once as the character itself; both files
    // are read with a real tab. Cases with --portable expect the portable TSV's fields, the others
    // the window's grid.
    struct Case {
        QStringList options;
        const char* delimiter;
        std::vector<std::vector<std::string>> expected;
    } cases[] = {
        {{"--quote-text"}, ",", window},
        {{"--delimiter", ";"}, ";", window},
        {{"--delimiter", "\\t"}, "\t", window},
        {{"--delimiter", "\t", "--quote-text"}, "\t", window},
        {{"--no-header"}, ",", withoutHeader(window)},
        {{"--portable", "--quote-text"}, ",", portable},
        {{"--portable", "--delimiter=;", "--quote-text", "--no-header"}, ";", withoutHeader(portable)},
        {{"--portable", "--delimiter", "|"}, "|", portable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        EXPECT_EQ(csv(c.options, c.delimiter), c.expected);
    }
}

// What the options write: text fields and names in quotes, a Null not.
TEST_F(ExportCsvOptionsTest, QuotedTextKeepsLeadingZeros) {
    // Reading back drops the quotes, so this test compares bytes. Names and texts are quoted, with
    // inner quotes doubled; numbers and true or false are bare. The empty text is a pair of
    // quotes, while the Null is the bare word given with --null.
    std::string bytes;
    // The returned rows are not needed here; the call is made for the bytes it stores.
    csv({QStringLiteral("--portable"), QStringLiteral("--quote-text"), QStringLiteral("--delimiter"),
         QStringLiteral(";"), QStringLiteral("--null"), QStringLiteral("NULL")},
        ";", &bytes);
    EXPECT_EQ(bytes,
              "\"zip\";\"n\";\"x\";\"note\";\"on\"\r\n"
              "\"00123\";1;1.5;\"a; b, \"\"c\"\"\r\nd\te\";true\r\n"
              "\"0450\";-2;-0.25;\"\";false\r\n"
              "NULL;NULL;NULL;NULL;false\r\n"
              "\"=1+1\";3;1e-07;\"日本語\";true\r\n");
}

// Uses no fixture and writes no database: a.mdb is just a name, and each case has to be refused
// because of its arguments.
TEST(ExportOptionsUsage, OptionsThatDoNotGoTogether) {
    struct Case {
        QStringList args;
        const char* reason;  // the start of the line before the pointer to --help
    } cases[] = {
        {{"--quote-text", "a.mdb", "T"}, "--quote-text と --delimiter は --csv とともに指定します"},
        {{"--delimiter", ";", "a.mdb", "T"}, "--quote-text と --delimiter は --csv とともに指定します"},
        {{"--csv", "--delimiter", "\"", "a.mdb", "T"}, "--delimiter には二重引用符、CR、LF 以外の ASCII 文字を 1 つ指定します"},
        {{"--csv", "--delimiter", "\n", "a.mdb", "T"}, "--delimiter には二重引用符、CR、LF 以外の ASCII 文字を 1 つ指定します"},
        {{"--csv", "--delimiter", "\r", "a.mdb", "T"}, "--delimiter には二重引用符、CR、LF 以外の ASCII 文字を 1 つ指定します"},
        {{"--csv", "--delimiter", ";;", "a.mdb", "T"}, "--delimiter には二重引用符、CR、LF 以外の ASCII 文字を 1 つ指定します"},
        {{"--csv", "--delimiter=", "a.mdb", "T"}, "--delimiter には二重引用符、CR、LF 以外の ASCII 文字を 1 つ指定します"},
        {{"--csv", "--delimiter", "；", "a.mdb", "T"}, "--delimiter には二重引用符、CR、LF 以外の ASCII 文字を 1 つ指定します"},
        {{"--null", "x", "a.mdb", "T"}, "--null は --portable とともに指定します"},
        {{"--portable", "--null", "a\tb", "a.mdb", "T"}, "TSV では --null の TEXT にタブ、CR、LF を含められません"},
        {{"--portable", "--null=\n", "a.mdb", "T"}, "TSV では --null の TEXT にタブ、CR、LF を含められません"},
        {{"--portable", "a.mdb"}, "--portable は TABLE か --all とともに指定します (テーブルの一覧には使えません)"},
        {{"--no-header", "a.mdb"}, "--no-header は TABLE か --all とともに指定します (テーブルの一覧には使えません)"},
        {{"--csv", "a.mdb"}, "--csv は TABLE か --all とともに指定します (テーブルの一覧には使えません)"},
        {{"--schema", "--all", "d", "a.mdb"}, "--schema と --all はともに指定できません"},
        {{"--schema", "--portable", "a.mdb"}, "--portable は TABLE か --all とともに指定します (--schema には使えません)"},
        {{"--schema", "--csv", "a.mdb", "T"}, "--csv は TABLE か --all とともに指定します (--schema には使えません)"},
        {{"--schema", "a.mdb", "T", "out"}, "--schema には DATABASE と、必要なら TABLE を指定します"},
        {{"--schema"}, "--schema には DATABASE と、必要なら TABLE を指定します"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = runExport(c.args);
        // Status 2 is the usage error; a failure with the database itself, such as a wrong
        // password, gives 1 in the password tests.
        EXPECT_EQ(r.status, 2);
        const std::string reason = std::string("tabulon-export: ") + c.reason;
        // Compares only as much of the message as the case lists. If the output is shorter, substr
        // returns what there is and the comparison fails without throwing.
        EXPECT_EQ(r.err.substr(0, reason.size()), reason);
        EXPECT_TRUE(r.err.ends_with("\n使用法は tabulon-export --help で表示します\n")) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
