// The engine's decoding of field values that the fixtures do not reach:
// Replication IDs and decimals beyond 64 bits.

#include <gtest/gtest.h>

#include "jet/ValueDecoder.h"

namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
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

}  // namespace
