#include <gtest/gtest.h>

#include "jet/AutomationObject.h"

namespace {

using jet::Member;
using jet::MemberTable;

constexpr Member kMembers[] = {{"RecordCount", 1}, {"EOF", 2}, {"Fields", 3}, {"MoveNext", 4},
                               {"Close", 5},       {"Name", 6}, {"Value", 7}, {"OpenRecordset", 8}};

// Names are found whatever the case of their ASCII letters; anything else
// (another length, a non-ASCII letter that folds to an ASCII one in some
// locale, a byte one bit away from a letter) names no member.
TEST(MemberTable, FindsNamesWithoutRegardToCaseAndNothingElse) {
    const MemberTable& table = jet::memberTable<kMembers>();
    struct Case {
        const char* name;
        std::optional<platform::DISPID> id;
    } cases[] = {
        {"Fields", 3},
        {"fields", 3},
        {"FIELDS", 3},
        {"fIeLdS", 3},
        {"eof", 2},
        {"openrecordset", 8},
        {"OPENRECORDSET", 8},
        {"Field", std::nullopt},
        {"Fieldss", std::nullopt},
        {"", std::nullopt},
        {"F\xC4\xB1" "elds", std::nullopt},          // dotless i (UTF-8)
        {"F\xFD" "elds", std::nullopt},              // dotless i (ISO-8859-9)
        {"\xEF\xBC\xA6ields", std::nullopt},         // fullwidth F
        {"Fi\xC3\xA9lds", std::nullopt},
        {"Valu\x05", std::nullopt},                  // 0x05 | 0x20 is '%', not a letter
        {"Na\x4D" "E", 6},                           // "NaME"
        {"N@me", std::nullopt},                      // '@' | 0x20 is '`'
        {"Nam\x45\x00", 6},                          // a C string ends at its NUL
        {"OpenRecordsetOpenRecordset", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(table.find(c.name), c.id) << c.name;
    EXPECT_EQ(table.find(std::string_view("Name\0", 5)), std::nullopt);
    EXPECT_TRUE(table.has(8));
    EXPECT_FALSE(table.has(0));
    EXPECT_FALSE(table.has(9));
}

TEST(MemberTable, RefusesNamesItCannotCompareThisWay) {
    const Member withDigit[] = {{"Item1", 1}};
    const Member empty[] = {{"", 1}};
    const Member longName[] = {{"AVeryLongMemberName", 1}};
    EXPECT_THROW(MemberTable{withDigit}, std::logic_error);
    EXPECT_THROW(MemberTable{empty}, std::logic_error);
    EXPECT_THROW(MemberTable{longName}, std::logic_error);
}

}  // namespace
