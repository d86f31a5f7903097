// The list of column kinds: each kind's type byte in the file, DAO's number
// of it, the name Access gives it and its values' automation kind, as the
// file format, DAO and Access have them; the lookups from the file's byte,
// DAO's number and the kind's own number lead back to the kind, and what is
// no kind leads where it always did (a type the format does not define to
// Binary, a DAO number that names none to Unknown).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "columnkind/ColumnKind.h"
#include "platform/automation/Variant.h"

namespace {

using columnkind::ColumnKind;

struct Expected {
    ColumnKind kind;
    std::uint8_t fileType;
    std::int16_t dao;
    const char* accessName;
    platform::VARTYPE valueKind;
};

// Written from the format's description (docs/file-format.md), DAO's
// DataTypeEnum and Access's names of its field types.
const Expected kExpected[] = {
    {ColumnKind::Boolean, 0x01, 1, "Yes/No", platform::VT_BOOL},
    {ColumnKind::Byte, 0x02, 2, "Byte", platform::VT_UI1},
    {ColumnKind::Integer, 0x03, 3, "Integer", platform::VT_I2},
    {ColumnKind::Long, 0x04, 4, "Long Integer", platform::VT_I4},
    {ColumnKind::Currency, 0x05, 5, "Currency", platform::VT_CY},
    {ColumnKind::Single, 0x06, 6, "Single", platform::VT_R4},
    {ColumnKind::Double, 0x07, 7, "Double", platform::VT_R8},
    {ColumnKind::DateTime, 0x08, 8, "Date/Time", platform::VT_DATE},
    {ColumnKind::Binary, 0x09, 9, "Binary", platform::VT_ARRAY | platform::VT_UI1},
    {ColumnKind::Text, 0x0A, 10, "Text", platform::VT_BSTR},
    {ColumnKind::OleObject, 0x0B, 11, "OLE Object", platform::VT_ARRAY | platform::VT_UI1},
    {ColumnKind::Memo, 0x0C, 12, "Memo", platform::VT_BSTR},
    {ColumnKind::ReplicationId, 0x0F, 15, "Replication ID", platform::VT_BSTR},
    {ColumnKind::Decimal, 0x10, 20, "Decimal", platform::VT_DECIMAL},
};

TEST(ColumnKindTest, EachKindHasItsFileTypeDaoNumberAccessNameAndValueKind) {
    ASSERT_EQ(std::size(kExpected), columnkind::kKindCount);
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.accessName);
        EXPECT_EQ(columnkind::fileType(e.kind), e.fileType);
        EXPECT_EQ(columnkind::daoNumber(e.kind), e.dao);
        EXPECT_EQ(columnkind::accessName(e.kind), e.accessName);
        EXPECT_EQ(columnkind::valueKind(e.kind), e.valueKind);
    }
}

TEST(ColumnKindTest, EveryLookupLeadsBackToTheKind) {
    std::set<unsigned> numbers;
    for (const columnkind::KindFacts& facts : columnkind::kKinds) {
        const ColumnKind kind = facts.kind;
        SCOPED_TRACE(std::string(facts.accessName));
        EXPECT_EQ(columnkind::kindOfFileType(columnkind::fileType(kind)), kind);
        EXPECT_EQ(columnkind::kindOfDaoNumber(columnkind::daoNumber(kind)), kind);
        const auto number = static_cast<unsigned>(kind);
        EXPECT_EQ(columnkind::kindOfNumber(number), kind);
        EXPECT_TRUE(numbers.insert(number).second);
        EXPECT_EQ(&columnkind::factsOf(kind), &facts);
    }
}

TEST(ColumnKindTest, ATypeTheFormatDoesNotDefineIsReadAsBinary) {
    for (const unsigned type : {0x00u, 0x0Du, 0x0Eu, 0x11u, 0x12u, 0x13u, 0x14u, 0x80u, 0xFFu}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(columnkind::kindOfFileType(static_cast<std::uint8_t>(type)), ColumnKind::Binary);
    }
}

TEST(ColumnKindTest, ADaoNumberThatNamesNoKindIsUnknown) {
    for (const std::int64_t number : {std::int64_t{0}, std::int64_t{13}, std::int64_t{14}, std::int64_t{16},
                                      std::int64_t{19}, std::int64_t{21}, std::int64_t{-1}, std::int64_t{20} << 32}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(columnkind::kindOfDaoNumber(number), ColumnKind::Unknown);
    }
    EXPECT_EQ(columnkind::accessName(ColumnKind::Unknown), "Unknown");
    EXPECT_EQ(columnkind::daoNumber(ColumnKind::Unknown), 0);
    EXPECT_EQ(columnkind::valueKind(ColumnKind::Unknown), platform::VT_EMPTY);
}

TEST(ColumnKindTest, OnlyTheKindsNumbersNameAKind) {
    int known = 0;
    for (unsigned number = 0; number <= 0xFF; ++number) {
        const std::optional<ColumnKind> kind = columnkind::kindOfNumber(number);
        if (!kind) continue;
        ++known;
        EXPECT_NE(*kind, ColumnKind::Unknown);
        EXPECT_EQ(static_cast<unsigned>(*kind), number);
    }
    EXPECT_EQ(known, static_cast<int>(columnkind::kKindCount));
    EXPECT_FALSE(columnkind::kindOfNumber(0));
    EXPECT_FALSE(columnkind::kindOfNumber(columnkind::kKindCount + 1));
}

}  // namespace
