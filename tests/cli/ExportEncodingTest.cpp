// tabulon-export --encoding and --bom: the window's texts in another
// encoding, byte for byte, with the characters it cannot hold as "?" and
// their number on standard error.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CommandRun.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

// Japanese, accented and other characters that some encodings cannot hold:
// "café" has a letter CP932 lacks, "①～" has characters CP932 holds and
// SHIFT_JIS does not, the emoji is in no legacy encoding.
std::string writeTextTable(const std::string& path) {
    using namespace mkmdb;
    Table t{{u"文字", {Column::of(u"番号", Kind::LongInteger), Column::text(u"名前", 50)}}, {}};
    const char16_t* texts[] = {u"日本語", u"café", u"€5", u"①～", u"😀!"};
    std::int64_t id = 1;
    for (const char16_t* text : texts) t.rows.push_back({id++, std::u16string(text)});
    write(path, Database{{t}, {}, {}});
    return path;
}

class ExportEncodingTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string db = writeTextTable(dir.file("text.mdb"));
};

TEST_F(ExportEncodingTest, EachEncodingGivesItsBytesAndCountsWhatItCannotHold) {
    struct Case {
        const char* encoding;
        const char* hex;  // the whole file
        int replaced;
    } cases[] = {
        {"UTF-8",
         "e795aae58fb7 09 e5908de5898d 0d0a  31 09 e697a5e69cace8aa9e 0d0a  32 09 636166c3a9 0d0a"
         "33 09 e282ac35 0d0a  34 09 e291a0efbd9e 0d0a  35 09 f09f988021 0d0a",
         0},
        {"CP932",
         "94d48d86 09 96bc914f 0d0a  31 09 93fa967b8cea 0d0a  32 09 6361663f 0d0a"
         "33 09 3f35 0d0a  34 09 87408160 0d0a  35 09 3f21 0d0a",
         3},
        {"SHIFT_JIS",
         "94d48d86 09 96bc914f 0d0a  31 09 93fa967b8cea 0d0a  32 09 6361663f 0d0a"
         "33 09 3f35 0d0a  34 09 3f3f 0d0a  35 09 3f21 0d0a",
         5},
        {"EUC-JP",
         "c8d6b9e6 09 ccbec1b0 0d0a  31 09 c6fccbdcb8ec 0d0a  32 09 6361668fabb1 0d0a"
         "33 09 3f35 0d0a  34 09 3f8fa2b7 0d0a  35 09 3f21 0d0a",
         3},
        {"CP1252",
         "3f3f 09 3f3f 0d0a  31 09 3f3f3f 0d0a  32 09 636166e9 0d0a"
         "33 09 8035 0d0a  34 09 3f3f 0d0a  35 09 3f21 0d0a",
         10},
        {"UTF-16LE",
         "6a75f753 0900 0d544d52 0d000a00  3100 0900 e5652c679e8a 0d000a00  3200 0900 6300610066 00e900 0d000a00"
         "3300 0900 ac203500 0d000a00  3400 0900 60245eff 0d000a00  3500 0900 3dd800de2100 0d000a00",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const std::string expected = hexBytes(c.hex);
        const Outcome toStdout = runExport({QStringLiteral("--encoding"), c.encoding, q(db), QStringLiteral("文字")});
        EXPECT_EQ(toStdout.status, 0) << toStdout.err;
        EXPECT_EQ(toStdout.out, expected);
        const std::string note =
            c.replaced == 0 ? std::string()
                            : std::string(c.encoding) + " で表せない " + std::to_string(c.replaced) + " 文字を \"?\" に置き換えました\n";
        EXPECT_EQ(toStdout.err, note);
        // The same bytes in a file, with the option's other spelling.
        const std::string file = dir.file(std::string(c.encoding) + ".tsv");
        const Outcome toFile =
            runExport({QStringLiteral("--encoding=") + c.encoding, q(db), QStringLiteral("文字"), q(file)});
        EXPECT_EQ(toFile.status, 0) << toFile.err;
        EXPECT_EQ(testsupport::readFile(file), expected);
    }
}

TEST_F(ExportEncodingTest, ByteOrderMarkOnlyForUnicodeEncodings) {
    const std::string utf8 = runExport({q(db), QStringLiteral("文字")}).out;
    ASSERT_FALSE(utf8.empty());
    struct Case {
        QStringList options;
        std::string prefix;  // before the UTF-8 text, or the start of the UTF-16 text
    } cases[] = {
        {{"--bom"}, hexBytes("efbbbf")},  // the locale's code page, UTF-8
        {{"--bom", "--encoding", "utf-8"}, hexBytes("efbbbf")},
        {{"--bom", "--encoding", "UTF-16LE"}, hexBytes("fffe 6a75")},
        {{"--bom", "--encoding", "UTF-16BE"}, hexBytes("feff 756a")},
        {{"--bom", "--encoding", "UTF-32LE"}, hexBytes("fffe0000 6a750000")},
        // iconv's UTF-16 writes its own mark: there is one either way.
        {{"--bom", "--encoding", "UTF-16"}, hexBytes("fffe 6a75")},
        {{"--encoding", "UTF-16"}, hexBytes("fffe 6a75")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const Outcome r = runExport(c.options + QStringList{q(db), QStringLiteral("文字")});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, c.prefix.size()), c.prefix);
        if (c.prefix.size() == 3) {
            EXPECT_EQ(r.out, c.prefix + utf8);
        }
        // Exactly one mark.
        EXPECT_NE(r.out.substr(c.prefix.size() - 2, 2), c.prefix.substr(0, 2));
    }
    // Utf-16 text with a mark is the text with U+FEFF in front of it.
    const Outcome utf16 = runExport({QStringLiteral("--bom"), QStringLiteral("--encoding"), QStringLiteral("UTF-16LE"),
                                     q(db), QStringLiteral("文字")});
    const Outcome plain16 = runExport({QStringLiteral("--encoding"), QStringLiteral("UTF-16LE"), q(db), QStringLiteral("文字")});
    EXPECT_EQ(utf16.out, hexBytes("fffe") + plain16.out);
}

TEST_F(ExportEncodingTest, WrongEncodingOptionsAreUsageErrors) {
    struct Case {
        QStringList args;
        std::string reason;
    } cases[] = {
        {{"--bom", "--encoding", "CP932"},
         "tabulon-export: --bom is only for a Unicode encoding (UTF-8, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE), not CP932\n"},
        {{"--encoding", "NO-SUCH-ENCODING"}, "tabulon-export: unknown encoding: NO-SUCH-ENCODING\n"},
        {{"--encoding"}, "tabulon-export: unknown encoding: "},  // the next argument taken for its name
        {{"--encoding="}, "tabulon-export: --encoding には値を指定してください\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = runExport(c.args + QStringList{q(db), QStringLiteral("文字"), q(dir.file("out.tsv"))});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, c.reason.size()), c.reason);
        EXPECT_TRUE(r.err.ends_with("\n使用法は tabulon-export --help で表示します\n")) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.tsv")));
}

TEST_F(ExportEncodingTest, TableListInAnotherEncoding) {
    const Outcome r = runExport({QStringLiteral("--encoding"), QStringLiteral("CP932"), q(db)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, hexBytes("95b68e9a 0a"));  // 文字 and LF
}

}  // namespace
