// The pieces of the page format that the fixtures do not reach: row slots
// with every flag, and page usage maps that list their bitmaps on pages of
// their own (large tables).

#include <gtest/gtest.h>

#include <map>

#include "reader/DataPage.h"
#include "reader/UsageMap.h"

namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(PageFormat, RowSlotsAndTheirFlags) {
    std::vector<std::uint8_t> page(4096, 0);
    page[0] = 0x01;
    page[12] = 4;  // four slots
    const std::uint16_t offsets[] = {4000, 0x4000 | 3990, 0x8000 | 3900, 5000};
    for (int i = 0; i < 4; ++i) {
        page[14 + 2 * i] = offsets[i] & 0xFF;
        page[15 + 2 * i] = offsets[i] >> 8;
    }
    reader::DataPage data(page, 12);
    ASSERT_EQ(data.slotCount(), 4u);
    const reader::RowSlot first = data.slot(0);
    EXPECT_TRUE(first.valid && !first.deleted && !first.moved && first.start == 4000 && first.end == 4096);
    const reader::RowSlot moved = data.slot(1);
    EXPECT_TRUE(moved.valid && moved.moved && !moved.deleted && moved.start == 3990 && moved.end == 4000);
    const reader::RowSlot deleted = data.slot(2);
    EXPECT_TRUE(deleted.valid && deleted.deleted && deleted.end == 3990);
    EXPECT_FALSE(data.slot(3).valid);  // would start after the row before it ends
    EXPECT_FALSE(data.slot(4).valid);  // no such slot
}

std::vector<std::uint32_t> allPages(reader::UsageMap& map) {
    std::vector<std::uint32_t> pages;
    while (auto page = map.next()) pages.push_back(*page);
    return pages;
}

TEST(PageFormat, UsageMapInItsRow) {
    // Type 0: a start page, then one bit per page.
    reader::UsageMap map(bytes({0x00, 0x10, 0, 0, 0, 0b00000101, 0, 0b10000000}), 4096,
                      [](std::uint32_t, std::vector<std::uint8_t>&) { FAIL() << "no map pages to read"; });
    EXPECT_EQ(allPages(map), (std::vector<std::uint32_t>{16, 18, 39}));
}

TEST(PageFormat, UsageMapOnPagesOfItsOwn) {
    // Type 1: map pages, each a bitmap (after a 4-byte header) of its own
    // range of (4096 - 4) * 8 pages; a zero entry is a range without pages.
    constexpr std::uint32_t kRange = (4096 - 4) * 8;
    std::map<std::uint32_t, std::vector<std::uint8_t>> mapPages;
    mapPages[700] = std::vector<std::uint8_t>(4096, 0);
    mapPages[700][4] = 0b00000110;  // pages 1 and 2
    mapPages[701] = std::vector<std::uint8_t>(4096, 0);
    mapPages[701][4 + 10] = 0b00000001;  // page 2 * kRange + 80
    mapPages[701][4095] = 0b10000000;    // the range's last page
    std::vector<std::uint32_t> read;
    reader::UsageMap map(bytes({0x01, 0xBC, 0x02, 0, 0, 0, 0, 0, 0, 0xBD, 0x02, 0, 0}), 4096,
                      [&](std::uint32_t page, std::vector<std::uint8_t>& out) {
                          read.push_back(page);
                          out = mapPages.at(page);
                      });
    EXPECT_EQ(allPages(map), (std::vector<std::uint32_t>{1, 2, 2 * kRange + 80, 3 * kRange - 1}));
    EXPECT_EQ(read, (std::vector<std::uint32_t>{700, 701}));
}

// The owner is asked only of a data page, which holds it: the builds with
// assertions (Debug, the sanitizer build) stop where a page too short for
// it would be read beyond its end.
#ifndef NDEBUG
TEST(PageFormatDeathTest, NoOwnerIsReadBeyondAPage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::vector<std::uint8_t> page = bytes({0x01, 0, 0, 0, 7, 0, 0});
    EXPECT_FALSE(reader::DataPage(page, 12).isData());
    EXPECT_DEATH(reader::DataPage(page, 12).owner(), "bytes_.size\\(\\) >= format::kDataOwnerOffset \\+ 4");
    EXPECT_EQ(reader::DataPage(bytes({0x01, 0, 0, 0, 7, 0, 0, 0, 0}), 12).owner(), 7u);
}
#endif

}  // namespace
