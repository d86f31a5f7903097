// The catalogue mkmdb writes, read back through libmdb: flag words, object
// types, linked tables, the system objects, names in any script.

#include "MdbRead.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace mkmdb;

namespace {

// Returns the first entry of that name, or nullptr if there is none. The pointer leads into
// entries, so the vector must outlive it and stay unchanged.
const mdbread::Entry* find(const std::vector<mdbread::Entry>& entries, const std::string& name) {
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
    return it == entries.end() ? nullptr : &*it;
}

TableDescription oneColumnTable(std::u16string name, std::uint32_t flagWord) {
    return {std::move(name), {Column::of(u"id", Kind::LongInteger)}, flagWord};
}

}  // namespace

// Writes tables, links and a container with chosen flag words, then checks the type and flags of
// each by name, so the order of the entries does not matter.
TEST(MkmdbCatalog, FlagWordsAndTypesComeBackAsWritten) {
    struct FlagCase {
        const char16_t* name;
        std::uint32_t flags;
    };
    // The words cover no bits, single flags, a pair, and all 32 bits, so a writer or reader that
    // masks off some bit fails at AllBits.
    const FlagCase tables[] = {
        {u"Plain", flags::None},
        {u"Hidden", flags::Hidden},
        {u"SysBit1", flags::SystemAlt},
        {u"SysBit31", flags::System},
        {u"SysHidden", flags::System | flags::Hidden},
        {u"AllBits", 0xFFFFFFFFu},
    };
    Database db;
    // Each table gets one record, so the check below shows that it can be opened and read whatever
    // its flag word says.
    for (const auto& t : tables) db.tables.push_back({oneColumnTable(t.name, t.flags), {{std::int64_t{1}}}});
    // LinkedAccess is given no flags here, yet flags::Linked is expected of it below; the ODBC
    // link passes its whole word itself.
    db.entries = {CatalogEntry::linked(u"LinkedAccess", u"C:\\data\\other.mdb", u"Customers"),
                  CatalogEntry::linkedOdbc(u"LinkedOdbc", u"ODBC;DSN=sales", u"dbo.orders", flags::Linked | flags::Hidden),
                  CatalogEntry::container(u"MyContainer", flags::System)};

    testsupport::TempDir dir;
    write(dir.file("cat.mdb"), db);
    mdbread::Database read(dir.file("cat.mdb"));
    ASSERT_TRUE(read.opened());
    const auto entries = read.catalog();

    for (const auto& t : tables) {
        SCOPED_TRACE(utf8(t.name));
        const auto* e = find(entries, utf8(t.name));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, objtype::Table);
        EXPECT_EQ(e->flags, t.flags);
        ASSERT_TRUE(read.table(utf8(t.name)));
        EXPECT_EQ(read.table(utf8(t.name))->rows.size(), 1u);
    }
    const struct {
        const char* name;
        int type;
        std::uint32_t flags;
    } others[] = {{"LinkedAccess", objtype::Linked, flags::Linked},
                  {"LinkedOdbc", objtype::LinkedOdbc, flags::Linked | flags::Hidden},
                  {"MyContainer", objtype::Container, flags::System}};
    for (const auto& o : others) {
        SCOPED_TRACE(o.name);
        const auto* e = find(entries, o.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type, o.type);
        EXPECT_EQ(e->flags, o.flags);
    }

    // The link's target, as MSysObjects holds it.
    const auto objects = read.table("MSysObjects");
    ASSERT_TRUE(objects);
    // Maps column names to their places, so the checks below do not depend on the order of the
    // columns in MSysObjects.
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < objects->columns.size(); ++i) column[objects->columns[i].name] = i;
    const auto row = std::find_if(objects->rows.begin(), objects->rows.end(),
                                  [&](const auto& r) { return r[column["Name"]].text == "LinkedAccess"; });
    // Must hold before the iterator is dereferenced.
    ASSERT_NE(row, objects->rows.end());
    EXPECT_EQ((*row)[column["Database"]].text, "C:\\data\\other.mdb");
    EXPECT_EQ((*row)[column["ForeignName"]].text, "Customers");
    const auto odbcRow = std::find_if(objects->rows.begin(), objects->rows.end(),
                                      [&](const auto& r) { return r[column["Name"]].text == "LinkedOdbc"; });
    ASSERT_NE(odbcRow, objects->rows.end());
    // The ODBC link is checked by its connect string, the Access link above by its file path and
    // the name of the table in that file.
    EXPECT_EQ((*odbcRow)[column["Connect"]].text, "ODBC;DSN=sales");
}

// Writes the same user table with and without the standard objects and compares the catalogue with
// the list for each setting.
TEST(MkmdbCatalog, SystemObjectsAreThoseOfTheProductOrOnlyTheCatalogue) {
    struct Expected {
        const char* name;
        int type;
        std::uint32_t flags;
    };
    const Expected standard[] = {
        {"Tables", objtype::Container, flags::System},       {"Databases", objtype::Container, flags::System},
        {"Relationships", objtype::Container, flags::System}, {"MSysDb", objtype::DatabaseProperties, flags::System},
        {"MSysObjects", objtype::Table, flags::System},       {"MSysACEs", objtype::Table, flags::System},
        {"MSysQueries", objtype::Table, flags::System},       {"MSysRelationships", objtype::Table, flags::System},
        {"MSysAccessObjects", objtype::Table, flags::SystemAlt}, {"Forms", objtype::Container, flags::None},
        {"Reports", objtype::Container, flags::None},         {"Modules", objtype::Container, flags::None},
    };
    for (const bool withStandard : {true, false}) {
        SCOPED_TRACE(withStandard ? "standard objects" : "catalogue only");
        Database db;
        db.options.standardObjects = withStandard;
        db.tables.push_back({oneColumnTable(u"User", flags::None), {}});
        testsupport::TempDir dir;
        write(dir.file("sys.mdb"), db);
        mdbread::Database read(dir.file("sys.mdb"));
        ASSERT_TRUE(read.opened());
        const auto entries = read.catalog();
        // With the standard objects there are 12 listed names, the table User and three more that
        // are not checked by name, 16 in all. Without them only MSysObjects and User remain.
        EXPECT_EQ(entries.size(), withStandard ? std::size(standard) + 4 : 2u);
        for (const auto& s : standard) {
            SCOPED_TRACE(s.name);
            const auto* e = find(entries, s.name);
            // MSysObjects is the catalogue itself and is expected in both runs; the other listed
            // names must be absent from the second, so there is no entry to check further.
            if (!withStandard && std::string(s.name) != "MSysObjects") {
                EXPECT_EQ(e, nullptr);
                continue;
            }
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->type, s.type);
            EXPECT_EQ(e->flags, s.flags);
            // Only entries of the table type are opened; containers and the database properties
            // are checked by their catalogue entry alone.
            if (s.type == objtype::Table) {
                EXPECT_TRUE(read.table(s.name));
            }
        }
        const auto objects = read.table("MSysObjects");
        ASSERT_TRUE(objects);
        // Reading MSysObjects as an ordinary table must give one row for each catalogue entry, 16
        // or 2.
        EXPECT_EQ(objects->rows.size(), entries.size());
        const auto* user = find(entries, "User");
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->flags, 0u);
    }
}

TEST(MkmdbCatalog, NamesInAnyScriptComeBack) {
    // Names libmdb gives back as UTF-8, and one beyond the basic plane, whose
    // stored UTF-16 is checked (libmdb 1.0 turns each half of a surrogate pair into '?').
    const std::u16string names[] = {u"顧客テーブル", u"Таблица", u"Πίνακας", u"表_中文", u"Ünïcödé"};
    Database db;
    // The script is tried in the table's name, a column's name and a text value, which may be
    // stored and converted in different ways.
    for (const auto& n : names)
        db.tables.push_back({{n, {Column::text(n + u"列", 20), Column::of(u"Номер", Kind::Integer)}},
                             {{n, std::int64_t{7}}}});
    // Three UTF-16 code units: one for the first character and a surrogate pair for the second.
    const std::u16string emoji = u16("表😀");
    db.tables.push_back({{emoji, {Column::of(emoji, Kind::Byte)}}, {{std::int64_t{1}}}});

    testsupport::TempDir dir;
    write(dir.file("names.mdb"), db);
    mdbread::Database read(dir.file("names.mdb"));
    ASSERT_TRUE(read.opened());
    const auto entries = read.catalog();
    for (const auto& n : names) {
        SCOPED_TRACE(utf8(n));
        ASSERT_NE(find(entries, utf8(n)), nullptr);
        const auto t = read.table(utf8(n));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->columns[0].name, utf8(n + u"列"));
        EXPECT_EQ(t->columns[1].name, "Номер");
        ASSERT_EQ(t->rows.size(), 1u);
        EXPECT_EQ(t->rows[0][0].text, utf8(n));
    }

    const auto objects = read.table("MSysObjects");
    ASSERT_TRUE(objects);
    std::string stored;
    // Builds the expected bytes, low byte first: 68 88 for the first character, then 3D D8 00 DE
    // for the pair, six bytes in all.
    for (char16_t c : emoji) stored += {char(c & 0xFF), char(c >> 8)};
    // Compares the raw bytes of the third column, not its text, because the text has already lost
    // the pair in conversion.
    const bool found = std::any_of(objects->rows.begin(), objects->rows.end(),
                                   [&](const auto& r) { return r[2].bytes == stored; });
    EXPECT_TRUE(found) << "the name is stored as UTF-16 with its surrogate pair";
}
