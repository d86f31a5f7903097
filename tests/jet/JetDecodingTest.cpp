// The pieces of the file format that the fixtures do not reach: text in its
// compressed form, Replication IDs, decimals beyond 64 bits, and page usage
// maps that list their bitmaps on pages of their own (large tables).

#include <gtest/gtest.h>

#include <map>

#include "jet/DataPage.h"
#include "jet/TextDecoder.h"
#include "jet/UsageMap.h"
#include "jet/ValueDecoder.h"

namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(JetTextDecoding, PlainAndCompressedForms) {
    const std::vector<std::pair<std::vector<std::uint8_t>, std::u16string>> cases = {
        {bytes({0x41, 0x00, 0xFF, 0x30}), u"A\u30FF"},
        // Compressed: one byte per character, a zero switching to two bytes
        // per character and back.
        {bytes({0xFF, 0xFE, 'a', 'b', 0x00, 0x22, 0x6F, 0x57, 0x5B, 0x00, 'c'}), u"ab\u6F22\u5B57c"},
        {bytes({0xFF, 0xFE, 0xE4, 'x'}), u"\u00E4x"},
        {bytes({0xFF, 0xFE}), u""},
        {bytes({}), u""},
    };
    std::u16string out = u"left over";
    for (const auto& [stored, text] : cases) {
        jet::decodeUnicodeText(stored, out);
        EXPECT_TRUE(out == text) << "case of " << stored.size() << " bytes";
    }
}

// Runs of one-byte characters of every length around eight (the run is read
// eight bytes at a time), with a byte above 0x7F inside, ending at a switch
// to two-byte characters, at the end, or at a lone trailing byte.
TEST(JetTextDecoding, CompressedRunsOfEveryLength) {
    for (std::size_t length = 0; length <= 20; ++length) {
        std::vector<std::uint8_t> stored = {0xFF, 0xFE};
        std::u16string run;
        for (std::size_t i = 0; i < length; ++i) {
            const char16_t c = i == length / 2 ? u'\u00E4' : static_cast<char16_t>(u'a' + i);
            stored.push_back(static_cast<std::uint8_t>(c));
            run += c;
        }
        std::u16string out;
        jet::decodeUnicodeText(stored, out);
        EXPECT_TRUE(out == run) << length;

        std::vector<std::uint8_t> switched = stored;
        switched.insert(switched.end(), {0x00, 0x22, 0x6F, 0x00, 'x', 'y', 'z', 'w', 'v', 'u', 't', 's', 'r'});
        jet::decodeUnicodeText(switched, out);
        EXPECT_TRUE(out == run + u"\u6F22xyzwvutsr") << length;

        std::vector<std::uint8_t> loneByte = stored;
        loneByte.insert(loneByte.end(), {0x00, 0x22});
        jet::decodeUnicodeText(loneByte, out);
        EXPECT_TRUE(out == run) << length;
    }
}

TEST(JetTextDecoding, CodePageText) {
    jet::TextDecoder decoder(jet::TextFormat{false, "CP932"});
    std::u16string out;
    decoder.decode(bytes({0x82, 0xA0, 'A', 0x8A, 0xBF}), out);
    EXPECT_TRUE(out == u"\u3042A\u6F22");
}

TEST(JetValueDecoding, ReplicationIdText) {
    EXPECT_TRUE(jet::guidText(bytes({0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC,
                                     0xDD, 0xEE, 0xFF})) == u"{guid {00112233-4455-6677-8899-AABBCCDDEEFF}}");
}

TEST(JetValueDecoding, Decimals) {
    struct Case {
        std::vector<std::uint8_t> stored;
        std::uint8_t scale;
        bool fits;
        bool negative;
        std::uint32_t hi32;
        std::uint64_t lo64;
    };
    const std::vector<Case> cases = {
        // -12345.678: magnitude 12345678 in the last word.
        {bytes({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x4E, 0x61, 0xBC, 0x00}), 3, true, true, 0, 12345678},
        // Words most significant first, each little endian: 2^64 + 2^32 + 1.
        {bytes({0x00, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}), 0, true, false, 1, 0x100000001ull},
        // Zero carries no sign.
        {bytes({0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 2, true, false, 0, 0},
        // Beyond 96 bits: no automation decimal holds it.
        {bytes({0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), 0, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        platform::Decimal d;
        ASSERT_EQ(jet::decodeDecimal(c.stored, c.scale, d), c.fits);
        if (!c.fits) continue;
        EXPECT_EQ(d.negative, c.negative);
        EXPECT_EQ(d.hi32, c.hi32);
        EXPECT_EQ(d.lo64, c.lo64);
        EXPECT_EQ(d.scale, c.scale);
    }
}

TEST(JetPageFormat, RowSlotsAndTheirFlags) {
    std::vector<std::uint8_t> page(4096, 0);
    page[0] = 0x01;
    page[12] = 4;  // four slots
    const std::uint16_t offsets[] = {4000, 0x4000 | 3990, 0x8000 | 3900, 5000};
    for (int i = 0; i < 4; ++i) {
        page[14 + 2 * i] = offsets[i] & 0xFF;
        page[15 + 2 * i] = offsets[i] >> 8;
    }
    jet::DataPage data(page, 12);
    ASSERT_EQ(data.slotCount(), 4u);
    const jet::RowSlot first = data.slot(0);
    EXPECT_TRUE(first.valid && !first.deleted && !first.moved && first.start == 4000 && first.end == 4096);
    const jet::RowSlot moved = data.slot(1);
    EXPECT_TRUE(moved.valid && moved.moved && !moved.deleted && moved.start == 3990 && moved.end == 4000);
    const jet::RowSlot deleted = data.slot(2);
    EXPECT_TRUE(deleted.valid && deleted.deleted && deleted.end == 3990);
    EXPECT_FALSE(data.slot(3).valid);  // would start after the row before it ends
    EXPECT_FALSE(data.slot(4).valid);  // no such slot
}

std::vector<std::uint32_t> allPages(jet::UsageMap& map) {
    std::vector<std::uint32_t> pages;
    while (auto page = map.next()) pages.push_back(*page);
    return pages;
}

TEST(JetPageFormat, UsageMapInItsRow) {
    // Type 0: a start page, then one bit per page.
    jet::UsageMap map(bytes({0x00, 0x10, 0, 0, 0, 0b00000101, 0, 0b10000000}), 4096,
                      [](std::uint32_t, std::vector<std::uint8_t>&) { FAIL() << "no map pages to read"; });
    EXPECT_EQ(allPages(map), (std::vector<std::uint32_t>{16, 18, 39}));
}

TEST(JetPageFormat, UsageMapOnPagesOfItsOwn) {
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
    jet::UsageMap map(bytes({0x01, 0xBC, 0x02, 0, 0, 0, 0, 0, 0, 0xBD, 0x02, 0, 0}), 4096,
                      [&](std::uint32_t page, std::vector<std::uint8_t>& out) {
                          read.push_back(page);
                          out = mapPages.at(page);
                      });
    EXPECT_EQ(allPages(map), (std::vector<std::uint32_t>{1, 2, 2 * kRange + 80, 3 * kRange - 1}));
    EXPECT_EQ(read, (std::vector<std::uint32_t>{700, 701}));
}

}  // namespace
