#include "DamagedFiles.h"

#include <gtest/gtest.h>

#include <cstring>

#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

namespace testsupport {

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void putU32(std::string& bytes, std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

DamageBase writeDamageBase(const std::string& path, int rows, int memoRow) {
    using namespace mkmdb;
    DamageBase out;
    out.rows = rows;
    {
        DatabaseWriter db(path);
        auto& items = db.addTable(
            {u"items", {Column::of(u"id", Kind::LongInteger), Column::text(u"name", 40), Column::memo(u"note")}});
        for (int i = 0; i < rows; ++i) {
            // A memo of Japanese text is kept as UTF-16: 3 pages and more.
            const std::u16string note = i == memoRow ? std::u16string(7000, u'メ') : std::u16string(u"n");
            items.addRow({std::int64_t{i}, u"item " + std::u16string(1, char16_t(u'A' + i % 26)), note});
        }
        out.itemsPage = items.definitionPage();
        auto& other = db.addTable({u"other", {Column::of(u"n", Kind::LongInteger), Column::text(u"t", 40)}});
        for (int i = 0; i < 400; ++i) other.addRow({std::int64_t{i}, std::u16string(u"other row")});
        out.otherPage = other.definitionPage();
        out.emptyPage = db.addTable({u"empty", {Column::text(u"a", 10), Column::of(u"b", Kind::Double)}}).definitionPage();
        db.finish();
    }
    out.bytes = readFile(path);
    EXPECT_EQ(recordCount(out.bytes, out.itemsPage), static_cast<std::uint32_t>(rows));
    return out;
}

std::size_t memoReference(const std::string& bytes, std::uint32_t itemsPage) {
    // The memo's reference in its record: the length (no flag: a chain of
    // rows), then the pointer to the first row.
    constexpr std::uint32_t kLength = 7000 * 2;
    for (std::uint32_t page : dataPagesOf(bytes, itemsPage)) {
        const std::size_t begin = std::size_t{page} * kPageSize, end = begin + kPageSize - 8;
        for (std::size_t at = begin + 14; at < end; ++at)
            if (u32At(bytes, at) == kLength) return at;
    }
    return std::string::npos;
}

void loopLongValueChain(std::string& bytes, std::uint32_t itemsPage, std::uint32_t claimedLength) {
    const std::size_t reference = memoReference(bytes, itemsPage);
    ASSERT_NE(reference, std::string::npos) << "the memo's reference";
    const std::uint32_t first = u32At(bytes, reference + 4);
    const std::size_t firstRow = rowStart(bytes, first >> 8, first & 0xFF);
    const std::uint32_t second = u32At(bytes, firstRow);
    ASSERT_NE(second, 0u) << "a chain of more than one row";
    const std::size_t secondRow = rowStart(bytes, second >> 8, second & 0xFF);
    ASSERT_NE(u32At(bytes, secondRow), 0u) << "a chain of more than two rows";
    putU32(bytes, secondRow, first);
    if (claimedLength != 0) putU32(bytes, reference, claimedLength);
}

}  // namespace testsupport
