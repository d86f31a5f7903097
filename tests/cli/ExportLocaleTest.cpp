// No character lost in any locale: the C locale (no variable set, as under
// cron, systemd or env -i) is taken as UTF-8, and an explicit encoding is
// made from the engine's Unicode text, not from the locale's code page.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli/CommandRun.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

// Names and texts beyond ASCII: Japanese, an accented letter, a character
// EUC-JP lacks (①), one beyond the Basic Multilingual Plane. The same table
// again under an ASCII name, for a locale in which the command line's bytes
// are no UTF-8.
std::string writeJapaneseTable(const std::string& path) {
    using namespace mkmdb;
    Table t{{u"顧客", {Column::of(u"番号", Kind::LongInteger), Column::text(u"名前", 50), Column::memo(u"備考")}}, {}};
    t.rows.push_back({std::int64_t{1}, u"山田太郎", u"café ①"});
    t.rows.push_back({std::int64_t{2}, u"😀", null});
    Table ascii = t;
    ascii.description.name = u"customers";
    write(path, Database{{t, ascii}, {}, {}});
    return path;
}

const std::string kUtf8Table =
    "番号\t名前\t備考\r\n"
    "1\t山田太郎\tcafé ①\r\n"
    "2\t😀\r\n";

class ExportLocaleTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string db = writeJapaneseTable(dir.file("日本語.mdb"));
};

// In the EUC-JP locale, the command line is EUC-JP: the names given are
// ASCII ones.
class ExportEucJpTest : public ExportLocaleTest {
protected:
    std::string asciiDb = [this] {
        std::filesystem::copy_file(db, dir.file("japanese.mdb"));
        return dir.file("japanese.mdb");
    }();
};

TEST_F(ExportLocaleTest, TheCLocaleKeepsEveryCharacter) {
    for (const char* locale : {"", "C", "POSIX"}) {
        SCOPED_TRACE(std::string("LANG=") + locale);
        const QProcessEnvironment env = localeEnvironment(locale);
        const Outcome plain = runExportIn(env, {q(db), QStringLiteral("顧客")});
        EXPECT_EQ(plain.status, 0) << plain.err;
        EXPECT_EQ(plain.out, kUtf8Table);
        EXPECT_EQ(plain.err, "");
        const Outcome utf8 = runExportIn(env, {QStringLiteral("--encoding"), QStringLiteral("UTF-8"), q(db),
                                               QStringLiteral("顧客")});
        EXPECT_EQ(utf8.status, 0) << utf8.err;
        EXPECT_EQ(utf8.out, kUtf8Table);
        EXPECT_EQ(utf8.err, "");
        const Outcome list = runExportIn(env, {q(db)});
        EXPECT_EQ(list.out, "customers\n顧客\n");
        // The messages are readable.
        const Outcome missing = runExportIn(env, {q(db), QStringLiteral("なし")});
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.err, "なし: 項目がこのコレクションにありません。\n");
    }
}

// A legacy code page: the explicit encoding still gets every character; the
// code page itself holds what it can, and says how many it could not.
TEST_F(ExportEucJpTest, AnEncodingOfItsOwnKeepsEveryCharacter) {
    if (!haveLocale("ja_JP.EUC-JP"))
        GTEST_SKIP() << "the ja_JP.EUC-JP locale is not generated (scripts/setup.sh makes it)";
    const QProcessEnvironment env = localeEnvironment("ja_JP.EUC-JP");
    const Outcome utf8 = runExportIn(env, {QStringLiteral("--encoding"), QStringLiteral("UTF-8"), q(asciiDb),
                                           QStringLiteral("customers")});
    EXPECT_EQ(utf8.status, 0) << utf8.err;
    EXPECT_EQ(utf8.out, kUtf8Table);
    EXPECT_EQ(utf8.err, "");
    const Outcome utf16 = runExportIn(env, {QStringLiteral("--encoding"), QStringLiteral("UTF-16LE"), q(asciiDb),
                                            QStringLiteral("customers")});
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.out.data()),
                                 static_cast<qsizetype>(utf16.out.size() / 2))
                  .toStdString(),
              kUtf8Table);
    // EUC-JP has no ① and no emoji: each is one "?", and the count is said
    // (in the locale's code page).
    const std::string euc = hexBytes(
        "c8d6b9e6 09 ccbec1b0 09 c8f7b9cd 0d0a"
        "31 09 bbb3c5c4c2c0cfba 09 6361668fabb1203f 0d0a"
        "32 09 3f 0d0a");
    const Outcome legacy = runExportIn(env, {QStringLiteral("--encoding"), QStringLiteral("EUC-JP"), q(asciiDb),
                                             QStringLiteral("customers")});
    EXPECT_EQ(legacy.status, 0);
    EXPECT_EQ(legacy.out, euc);
    EXPECT_EQ(legacy.err, hexBytes("4555432d4a5020 a4c7c9bda4bba4caa4a4 2032 20 cab8bbfaa4f2 20223f2220 a4cbc3d6a4adb4b9a4a8"
                                   "a4dea4b7a4bf 0a"));
    // Without an encoding, the window's bytes: the code page's, "?" for what
    // it lacks, as the window writes them.
    const Outcome codePage = runExportIn(env, {q(asciiDb), QStringLiteral("customers")});
    EXPECT_EQ(codePage.status, 0);
    EXPECT_EQ(codePage.out, euc);
}

}  // namespace
