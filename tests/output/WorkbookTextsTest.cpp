// The texts of a workbook: valid, unique sheet names made from table names,
// and cell texts that read back as they are.

#include <gtest/gtest.h>

#include "output/WorkbookTexts.h"
#include "platform/text/CodePage.h"

namespace {

using output::sheetNames;

std::u16string u16(std::string_view utf8) { return platform::utf8ToUtf16(utf8); }

std::string utf8(std::u16string_view text) {
    std::string out;
    platform::wideToUtf8(text, out);
    return out;
}

std::vector<std::string> sheetsFor(const std::vector<std::string>& tables) {
    std::vector<std::u16string> wide;
    for (const std::string& t : tables) wide.push_back(u16(t));
    std::vector<std::string> out;
    for (const std::u16string& s : sheetNames(wide)) out.push_back(utf8(s));
    return out;
}

TEST(SheetNames, EachNameMadeValid) {
    const std::string forty = "Customers_of_the_northern_region_in_2024";  // 40 characters
    ASSERT_EQ(forty.size(), 40u);
    struct Case {
        std::string table, sheet;
    } cases[] = {
        {"顧客", "顧客"},
        {"with space", "with space"},
        {"a\"b", "a\"b"},
        {"[x]", "_x_"},
        {"a:b*c?d/e\\f", "a_b_c_d_e_f"},
        {"'quoted'", "_quoted_"},
        {"it's", "it's"},
        {"tab\tand\x01", "tab_and_"},
        {forty, forty.substr(0, 31)},
        {std::string(31, 'x'), std::string(31, 'x')},
        // Excel counts UTF-16 units: an emoji counts twice, and is never cut in half.
        {std::string(30, 'x') + "😀", std::string(30, 'x')},
        {std::string(29, 'x') + "😀", std::string(29, 'x') + "😀"},
        // The cut may leave an apostrophe at the end, which is then replaced.
        {std::string(30, 'x') + "'abc", std::string(30, 'x') + "_"},
        {"", "_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(sheetsFor({c.table}), std::vector<std::string>{c.sheet});
    }
}

TEST(SheetNames, UniqueRegardlessOfCase) {
    const std::string forty = "Customers_of_the_northern_region_in_2024";
    struct Case {
        const char* what;
        std::vector<std::string> tables, sheets;
    } cases[] = {
        {"case twins", {"Orders", "ORDERS", "orders"}, {"Orders", "ORDERS~2", "orders~3"}},
        {"a later table has the number's name", {"Orders", "ORDERS", "Orders~2"}, {"Orders", "ORDERS~3", "Orders~2"}},
        {"twins beyond case: full-width and Greek", {"ＡＢ", "ａｂ", "Σίσυφος", "ΣΊΣΥΦΟΣ"},
         {"ＡＢ", "ａｂ~2", "Σίσυφος", "ΣΊΣΥΦΟΣ~2"}},
        {"two long names the same in their first 31 characters", {forty, forty + "x"},
         {forty.substr(0, 31), forty.substr(0, 29) + "~2"}},
        {"names that become the same", {"a/b", "a?b", "a_b"}, {"a_b", "a_b~2", "a_b~3"}},
        {"Excel's own History", {"History", "history"}, {"History~2", "history~3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sheetsFor(c.tables), c.sheets);
    }
    // Ten and more twins: the number's digits take their room from the name.
    std::vector<std::string> twins(12, forty);
    const std::vector<std::string> sheets = sheetsFor(twins);
    EXPECT_EQ(sheets[8], forty.substr(0, 29) + "~9");
    EXPECT_EQ(sheets[9], forty.substr(0, 28) + "~10");
    for (const std::string& s : sheets) EXPECT_LE(u16(s).size(), output::kMostSheetNameUnits) << s;
}

TEST(CellText, EscapesWhatXmlCannotHoldAndTextsThatLookLikeEscapes) {
    struct Case {
        std::u16string text;
        std::string cell;
    } cases[] = {
        {u"plain 日本語", "plain 日本語"},
        {u"under_score", "under_score"},
        {u"_x000D_", "_x005F_x000D_"},
        {u"a_x00aF_b_xZZZZ_", "a_x005F_x00aF_b_xZZZZ_"},
        {std::u16string(u"nul\0end", 7), "nul_x0000_end"},
        {u"\uFFFE\uFFFF", "_xFFFE__xFFFF_"},
        {u"\r\n\x01", "\r\n\x01"},  // libxlsxwriter escapes these itself
        {std::u16string(1, char16_t(0xDC00)), "\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        std::string out = "x";
        EXPECT_TRUE(output::appendCellText(out, c.text));
        EXPECT_EQ(out, "x" + c.cell);
    }
}

TEST(CellText, AtMost32767CharactersAsExcelAndLibxlsxwriterCountThem) {
    struct Case {
        const char* what;
        std::u16string text;
        bool fits;
    } cases[] = {
        {"32,767 characters", std::u16string(32767, u'a'), true},
        {"32,768 characters", std::u16string(32768, u'a'), false},
        {"16,383 emoji (32,766 units)", [] {
             std::u16string t;
             for (int i = 0; i < 16383; ++i) t += u"😀";
             return t;
         }(), true},
        {"16,384 emoji (32,768 units)", [] {
             std::u16string t;
             for (int i = 0; i < 16384; ++i) t += u"😀";
             return t;
         }(), false},
        {"escapes that make it longer than a cell", std::u16string(32767, u'\0'), false},
        {"few escapes in a long text", std::u16string(32700, u'a') + std::u16string(9, u'\0'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "kept";
        EXPECT_EQ(output::appendCellText(out, c.text), c.fits);
        if (!c.fits) {
            EXPECT_EQ(out, "kept");
        }
    }
}

}  // namespace
