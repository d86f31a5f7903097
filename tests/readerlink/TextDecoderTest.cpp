// Stored text in its plain and compressed forms, which the fixtures do not
// reach in every shape.

#include <gtest/gtest.h>

#include "readerlink/TextDecoder.h"

namespace {

std::vector<std::uint8_t> bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(TextDecoder, PlainAndCompressedForms) {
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
        readerlink::decodeUnicodeText(stored, out);
        EXPECT_TRUE(out == text) << "case of " << stored.size() << " bytes";
    }
}

// Runs of one-byte characters of every length around eight (the run is read
// eight bytes at a time), with a byte above 0x7F inside, ending at a switch
// to two-byte characters, at the end, or at a lone trailing byte.
TEST(TextDecoder, CompressedRunsOfEveryLength) {
    for (std::size_t length = 0; length <= 20; ++length) {
        std::vector<std::uint8_t> stored = {0xFF, 0xFE};
        std::u16string run;
        for (std::size_t i = 0; i < length; ++i) {
            const char16_t c = i == length / 2 ? u'\u00E4' : static_cast<char16_t>(u'a' + i);
            stored.push_back(static_cast<std::uint8_t>(c));
            run += c;
        }
        std::u16string out;
        readerlink::decodeUnicodeText(stored, out);
        EXPECT_TRUE(out == run) << length;

        std::vector<std::uint8_t> switched = stored;
        switched.insert(switched.end(), {0x00, 0x22, 0x6F, 0x00, 'x', 'y', 'z', 'w', 'v', 'u', 't', 's', 'r'});
        readerlink::decodeUnicodeText(switched, out);
        EXPECT_TRUE(out == run + u"\u6F22xyzwvutsr") << length;

        std::vector<std::uint8_t> loneByte = stored;
        loneByte.insert(loneByte.end(), {0x00, 0x22});
        readerlink::decodeUnicodeText(loneByte, out);
        EXPECT_TRUE(out == run) << length;
    }
}

TEST(TextDecoder, CodePageText) {
    readerlink::TextDecoder decoder(readerlink::TextFormat{false, "CP932"});
    std::u16string out;
    decoder.decode(bytes({0x82, 0xA0, 'A', 0x8A, 0xBF}), out);
    EXPECT_TRUE(out == u"\u3042A\u6F22");
}

}  // namespace
