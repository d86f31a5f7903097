/*
 * Builds one in-memory database whose cells and names sit at the limits of what a file, a sheet or
 * a SQL table can hold, and writes it to a path on request. Every call builds it afresh, so a test
 * can compare what it reads back with a second copy. Rows are positional: each value belongs to
 * the column at the same index.
 */
#include "cli/TypedTables.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace clitest {

mkmdb::Database typedTables() {
    using namespace mkmdb;
    const double inf = std::numeric_limits<double>::infinity();
    Table kinds{{u"全種類",
                 {Column::of(u"yes", Kind::YesNo), Column::of(u"byte", Kind::Byte), Column::of(u"int", Kind::Integer),
                  Column::of(u"long", Kind::LongInteger), Column::of(u"money", Kind::Currency),
                  Column::of(u"single", Kind::Single), Column::of(u"double", Kind::Double),
                  Column::of(u"when", Kind::DateTime), Column::text(u"text", 50), Column::memo(u"memo"),
                  Column::of(u"ole", Kind::Ole), Column{u"bin", Kind::Binary, 16},
                  Column::of(u"guid", Kind::ReplicationId), Column::decimal(u"dec", 28, 4)}},
                {}};
    // Currency counts ten-thousandths, so the minimum is -922337203685477.5808. A negative date's
    // fraction still counts forward from midnight: -36522.5 is 1800-01-01 12:00, not the noon
    // before.
    kinds.rows.push_back({true, std::int64_t{255}, std::int64_t{-32768}, std::int64_t{-2147483648LL},
                          Currency{std::numeric_limits<std::int64_t>::min()}, 0.1, 1.0 / 3, Date{-36522.5}, u"00123",
                          u"一行目\r\n二行目\t\"引用\"\\ _x000D_", Bytes{0x00, 0x01, 0xFE, 0xFF}, Bytes{0xAB, 0xCD},
                          Guid::parse("{0123ABCD-89AB-CDEF-0123-456789ABCDEF}"),
                          Decimal::parse("-12345678901234567890.1234")});
    // Empty text here, against null in the next row, keeps the two distinguishable. 0.1 + 0.2
    // needs 17 digits to read back exactly.
    kinds.rows.push_back({false, std::int64_t{0}, std::int64_t{32767}, std::int64_t{2147483647}, Currency{12345},
                          double(FLT_MAX), 0.1 + 0.2, Date{45351.75}, u"", u"\x01 control \x1f",
                          Bytes(5000, 0x5A), Bytes{0x00}, Guid::parse("{00000000-0000-0000-0000-000000000000}"),
                          Decimal::parse("0.0001")});
    // Day 0 is 1899-12-30, so 0.25 is 06:00 with no real date. The first column stays true or
    // false because Yes/No holds no null.
    kinds.rows.push_back({false, null, null, null, null, null, null, Date{0.25}, null, null, null, null, null, null});
    // 16777216 is 2^24, where a single stops holding every whole number.
    kinds.rows.push_back({true, std::int64_t{7}, std::int64_t{-1}, std::int64_t{0}, Currency{-50000}, 16777216.0,
                          std::nan(""), Date{2.0}, u"日本語テキスト", u"😀 emoji", null, null, null, Decimal::parse("100")});
    kinds.rows.push_back({false, null, null, null, Currency{123456789012345}, -0.0, inf, Date{61.0}, null, null, null,
                          null, null, Decimal::parse("123456789012.3456")});
    // 60.5 is 1900-02-28 12:00. Excel counts a 29 February 1900, so its serial for this is 59.5;
    // from 61.0, the row above, both counts agree.
    kinds.rows.push_back({false, null, null, null, null, null, -inf, Date{60.5}, null, null, null, null, null, null});
    kinds.rows.push_back({false, null, null, null, null, null, -0.0, Date{45351.0}, null, null, null, null, null, null});

    Table customers{{u"顧客",
                     {Column::of(u"番号", Kind::LongInteger), Column::text(u"名前", 40),
                      Column::of(u"登録日", Kind::DateTime), Column::of(u"残高", Kind::Currency)}},
                    {}};
    customers.rows.push_back({std::int64_t{1}, u"山田 太郎", Date{45000.5}, Currency{123450000}});
    customers.rows.push_back({std::int64_t{2}, u"Müller ①", Date{45001.0}, Currency{-5000}});

    auto named = [](std::u16string name) {
        Table t{{std::move(name), {Column::of(u"id", Kind::LongInteger), Column::text(u"col \"q\"", 20),
                                   Column::text(u"[c]", 20), Column::text(u"a b", 20)}},
                {}};
        t.rows.push_back({std::int64_t{1}, u"q", u"c", u"ab"});
        return t;
    };
    Database db;
    db.tables = {kinds, customers};
    // Excel allows 31 characters in a sheet name, bars brackets and reserves History; Orders and
    // ORDERS collide where case is ignored.
    for (const char16_t* name : {u"say \"hi\"", u"[brackets]", u"with space", u"Customers_of_the_northern_region_in_2024",
                                 u"Orders", u"ORDERS", u"'quoted'", u"History", u"tables"})
        db.tables.push_back(named(name));
    return db;
}

void writeTypedTables(const std::string& path) { mkmdb::write(path, typedTables()); }

}  // namespace clitest
