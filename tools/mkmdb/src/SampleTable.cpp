#include "mkmdb/Sample.h"

#include <cstdio>

namespace mkmdb::sample {

namespace {
const char16_t* const Words[] = {u"alpha", u"bravo", u"charlie", u"delta", u"echo", u"foxtrot", u"golf", u"hotel"};

void appendNumber(std::u16string& s, std::uint64_t n) {
    char buf[24];
    const int len = std::snprintf(buf, sizeof buf, "%llu", static_cast<unsigned long long>(n));
    for (int i = 0; i < len; ++i) s.push_back(char16_t(buf[i]));
}
}  // namespace

TableDescription bigTableDescription(std::u16string name) {
    return TableDescription{std::move(name),
                     {Column::of(u"id", Kind::LongInteger), Column::of(u"qty", Kind::Integer),
                      Column::of(u"price", Kind::Double), Column::of(u"ratio", Kind::Single),
                      Column::of(u"amount", Kind::Currency), Column::of(u"stamp", Kind::DateTime),
                      Column::of(u"active", Kind::YesNo), Column::text(u"code", 20),
                      Column::text(u"note", 255, true), Column::memo(u"remark")}};
}

void bigTableRecord(std::uint64_t i, std::vector<Value>& r) {
    r.resize(10);
    r[0] = std::int64_t(i + 1);
    r[1] = std::int64_t(std::int64_t(i * 37 % 65536) - 32768);
    r[2] = i % 13 == 5 ? Value{} : Value{double(i) * 0.25 + 0.125};
    r[3] = i % 11 == 3 ? Value{} : Value{double(float(i % 1000) / 8.0f)};
    r[4] = Currency{std::int64_t(i * 12345 % 1000000000) - 500000000};
    r[5] = Date{36526.0 + double(i % 20000) + double(i % 86400) / 86400.0};
    r[6] = i % 3 == 0;

    std::u16string code = u"C-";
    appendNumber(code, i % 100000);
    r[7] = std::move(code);

    if (i % 7 == 2) {
        r[8] = null;
    } else {
        std::u16string note = u"Record ";
        appendNumber(note, i + 1);
        for (std::uint64_t w = 0; w < 4 + i % 9; ++w) {
            note += u' ';
            note += Words[(i + w) % 8];
        }
        r[8] = std::move(note);
    }
    if (i % 5 == 1) {
        r[9] = null;
    } else {
        std::u16string remark = u"Remark on record ";
        appendNumber(remark, i + 1);
        remark += u": ";
        remark += Words[i % 8];
        r[9] = std::move(remark);
    }
}

void writeBigTable(DatabaseWriter& db, std::uint64_t records, std::u16string name) {
    TableWriter& t = db.addTable(bigTableDescription(std::move(name)));
    std::vector<Value> record;
    for (std::uint64_t i = 0; i < records; ++i) {
        bigTableRecord(i, record);
        t.addRow(record);
    }
    t.close();
}

void writeSmallTables(DatabaseWriter& db, std::uint32_t count) {
    std::vector<std::u16string> names;
    for (std::uint32_t n = 1; n <= count; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "t%04u", n);
        names.push_back(u16(name));
    }
    writeSmallTables(db, names);
}

void writeSmallTables(DatabaseWriter& db, const std::vector<std::u16string>& names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const double n = double(i + 1);
        TableWriter& t = db.addTable({names[i],
                                      {Column::of(u"id", Kind::LongInteger), Column::text(u"name", 50),
                                       Column::of(u"value", Kind::Double)}});
        for (std::int64_t r = 1; r <= 3; ++r)
            t.addRow({r, std::u16string(u"row ") + char16_t(u'0' + r), n + double(r) / 4});
        t.close();
    }
}

}  // namespace mkmdb::sample
