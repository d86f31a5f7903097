// The header page: its masked area decoded here independently of the writer,
// with and without a database password.

#include "MdbRead.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>

using namespace mkmdb;

namespace {

// The header's area 0x18..0x98 is masked with RC4 under the key 0x6b39dac7.
std::string unmaskedHeader(std::string page) {
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    std::array<unsigned char, 256> s;
    for (int i = 0; i < 256; ++i) s[std::size_t(i)] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[std::size_t(i)] + key[i % 4]) & 0xFF;
        std::swap(s[std::size_t(i)], s[std::size_t(j)]);
    }
    for (int n = 0, x = 0, y = 0; n < 128; ++n) {
        x = (x + 1) & 0xFF;
        y = (y + s[std::size_t(x)]) & 0xFF;
        std::swap(s[std::size_t(x)], s[std::size_t(y)]);
        page[std::size_t(0x18 + n)] ^= char(s[std::size_t((s[std::size_t(x)] + s[std::size_t(y)]) & 0xFF)]);
    }
    return page;
}

std::uint32_t word(const std::string& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace

TEST(MkmdbHeader, PasswordIsStoredMaskedByTheCreationDate) {
    const struct {
        const char* what;
        std::u16string password;
        double created;
    } cases[] = {
        {"no password", u"", 45292.5},
        {"password", u"Secret", 45292.5},
        {"longest password, other date", u"パスワード12345678901234", 38135.74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        db.options.password = c.password;
        db.options.createdDate = c.created;
        db.tables.push_back({{u"T", {Column::of(u"x", Kind::Byte)}}, {{std::int64_t{1}}}});
        testsupport::TempDir dir;
        write(dir.file("p.mdb"), db);

        const std::string page = unmaskedHeader(testsupport::readFile(dir.file("p.mdb")).substr(0, 4096));
        EXPECT_EQ(page.substr(4, 15), "Standard Jet DB");
        EXPECT_EQ(page[0x14], 1) << "Jet 4";
        EXPECT_EQ(word(page, 0x3e), 0u) << "pages are not encrypted";
        double created;
        std::memcpy(&created, page.data() + 0x72, 8);
        EXPECT_EQ(created, c.created);

        const std::uint32_t mask = std::uint32_t(std::int32_t(c.created));
        std::u16string stored;
        for (std::size_t i = 0; i < 40; i += 4) {
            const std::uint32_t w = word(page, 0x42 + i) ^ mask;
            stored += char16_t(w & 0xFFFF);
            stored += char16_t(w >> 16);
        }
        EXPECT_EQ(stored, c.password + std::u16string(20 - c.password.size(), u'\0'));

        mdbread::Database read(dir.file("p.mdb"));
        ASSERT_TRUE(read.opened());
        EXPECT_EQ(read.databaseKey(), 0u);
        ASSERT_TRUE(read.table("T"));
        EXPECT_EQ(read.table("T")->rows.size(), 1u);
    }
}

TEST(MkmdbHeader, SameDescriptionGivesTheSameBytes) {
    const auto make = [](const std::string& path) {
        Database db;
        db.tables.push_back({{u"T", {Column::text(u"a", 10), Column::memo(u"m")}},
                             {{u"x", std::u16string(3000, u'm')}, {null, u"short"}}});
        db.entries.push_back(CatalogEntry::linked(u"L", u"other.mdb", u"T"));
        write(path, db);
        return testsupport::readFile(path);
    };
    testsupport::TempDir dir;
    const std::string first = make(dir.file("1.mdb"));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first.size() % 4096, 0u);
    EXPECT_EQ(first, make(dir.file("2.mdb")));
}
