/*
 * Builds in memory the small database that tests share, and writes a given database to disk with
 * mkmdb, handing back the file's bytes so that a test can search or patch them.
 */
#include "WrittenDatabases.h"

#include "EngineTestSupport.h"
#include "support/TestSupport.h"

namespace jettest {

using namespace mkmdb;

mkmdb::Database smallDatabase() {
    Table first{{u"Table1",
                 {Column::text(u"A", 50), Column::text(u"B", 50), Column::of(u"C", Kind::Byte),
                  Column::of(u"D", Kind::Integer), Column::of(u"E", Kind::LongInteger), Column::of(u"F", Kind::Double),
                  Column::of(u"G", Kind::DateTime), Column::of(u"H", Kind::Currency), Column::of(u"I", Kind::YesNo)}},
                {}};
    // Integers go in as 64-bit values whatever the column's kind. Both records hold the values
    // JetValueTest expects from Table1 of types.mdb.
    first.rows.push_back({u"abcdefg", u"hijklmnop", std::int64_t{2}, std::int64_t{222}, std::int64_t{333333333}, 444.555,
                          mkmdb::Date{jettest::Date(1974, 9, 21).date}, Currency{35000}, true});
    first.rows.push_back({u"a", u"b", std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, 0.0,
                          mkmdb::Date{jettest::Date(1981, 12, 12).date}, Currency{0}, false});
    Table second{{u"Table2", {Column::text(u"column1", 10)}}, {}};
    Table third{{u"Table3", {Column::of(u"id", Kind::LongInteger), Column::text(u"data", 20)}}, {}};
    // Gives the records 10 "bar10", 11 "bar11" and 12 "bar12".
    for (std::int64_t i = 10; i < 13; ++i) third.rows.push_back({i, u"bar" + u16(std::to_string(i))});
    Table notes{{u"Notes", {Column::of(u"id", Kind::LongInteger), Column::memo(u"note")}}, {}};
    notes.rows.push_back({std::int64_t{1}, u"some data"});
    return Database{{first, second, third, notes}, {}, {}};
}

// The bytes are read back from the finished file, so they are what a reader of that path gets.
std::string writeDatabase(const std::string& path, const mkmdb::Database& database) {
    mkmdb::write(path, database);
    return testsupport::readFile(path);
}

}  // namespace jettest
