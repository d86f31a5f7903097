#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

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

// Names of every length from 1 to 16 letters: each is read in its own way
// (byte by byte, in overlapping halves of a word, a word and a part), and
// every byte of it counts.
constexpr Member kEveryLength[] = {
    {"A", 1},          {"Ab", 2},          {"Abc", 3},          {"Abcd", 4},
    {"Abcde", 5},      {"Abcdef", 6},      {"Abcdefg", 7},      {"Abcdefgh", 8},
    {"Abcdefghi", 9},  {"Abcdefghij", 10}, {"Abcdefghijk", 11}, {"Abcdefghijkl", 12},
    {"Abcdefghijklm", 13}, {"Abcdefghijklmn", 14}, {"Abcdefghijklmno", 15}, {"Abcdefghijklmnop", 16}};

TEST(MemberTable, EveryByteOfANameOfAnyLengthCounts) {
    const MemberTable& table = jet::memberTable<kEveryLength>();
    for (const Member& member : kEveryLength) {
        const std::string name = member.name;
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(c & ~0x20);
        EXPECT_EQ(table.find(name), member.id) << name;
        EXPECT_EQ(table.find(upper), member.id) << upper;
        // Read from a longer text: only the name's own bytes are used.
        const std::string longer = name + "zzzzzzzzzzzzzzzz";
        EXPECT_EQ(table.find(std::string_view(longer).substr(0, name.size())), member.id) << name;
        for (std::size_t at = 0; at < name.size(); ++at) {
            std::string changed = name;
            changed[at] = 'x';
            EXPECT_EQ(table.find(changed), std::nullopt) << changed;
        }
    }
}

// An object of those members, which keeps the name it was asked for last.
class EveryLength : public jet::AutomationObject {
public:
    EveryLength() : AutomationObject(jet::memberTable<kEveryLength>()) {}

protected:
    platform::Variant call(platform::DISPID, const jet::Arguments&) override { return {}; }
};

std::optional<platform::DISPID> idOf(EveryLength& object, std::string_view name) {
    platform::DISPID id = -1;
    if (object.getIDsOfNames(name, id) != platform::S_OK) return std::nullopt;
    return id;
}

// Asked for the same name again, the object answers from the name it kept;
// a name one byte away from it, at any place and of any length, is still
// looked up (and is no member), as is the same name in another case.
TEST(MemberTable, AnObjectAskedForTheSameNameAgainAnswersTheSame) {
    EveryLength object;
    for (const Member& member : kEveryLength) {
        const std::string name = member.name;
        EXPECT_EQ(idOf(object, name), member.id) << name;
        EXPECT_EQ(idOf(object, name), member.id) << name;
        for (std::size_t at = 0; at < name.size(); ++at) {
            std::string changed = name;
            changed[at] = 'x';
            EXPECT_EQ(idOf(object, name), member.id) << name;
            EXPECT_EQ(idOf(object, changed), std::nullopt) << changed;
        }
        std::string upper = name;
        for (char& c : upper) c = static_cast<char>(c & ~0x20);
        EXPECT_EQ(idOf(object, upper), member.id) << upper;
        // The kept name's bytes in a longer text: its own size counts.
        const std::string longer = name + "7";
        EXPECT_EQ(idOf(object, std::string_view(longer)), std::nullopt) << longer;
        EXPECT_EQ(idOf(object, std::string_view(longer).substr(0, name.size())), member.id) << name;
    }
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
