// JSON Lines: a JSON object per record with the field names as keys and
// typed values, every string escaped as JSON requires; each line is also
// parsed by Qt's JSON reader.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

#include "output/JsonLinesStream.h"
#include "output/PortableValue.h"

namespace {

using columnkind::ColumnKind;
using platform::Variant;

struct Field {
    std::string name;
    ColumnKind type;
};

// Streams the records (each a value per field; fewer values leave the last
// fields out) as loadTable hands them over.
std::string streamed(const std::vector<Field>& fields, const std::vector<std::vector<Variant>>& records) {
    std::string out;
    output::JsonLinesStream stream([&out](std::string_view bytes) { out.append(bytes); });
    const db::SinkNeeds needs = stream.needs();
    EXPECT_TRUE(needs.values);
    EXPECT_TRUE(needs.fieldTypes);
    EXPECT_EQ(needs.textForm, platform::TextForm::Utf8);
    stream.setColumnCount(static_cast<int>(fields.size()));
    for (std::size_t c = 0; c < fields.size(); ++c) stream.setHeader(static_cast<int>(c), fields[c].name);
    for (std::size_t c = 0; c < fields.size(); ++c) stream.setFieldType(static_cast<int>(c), fields[c].type);
    stream.setRecordCount(static_cast<long long>(records.size()));
    int row = 1;
    for (const auto& record : records) {
        for (std::size_t c = 0; c < record.size(); ++c) stream.setValue(static_cast<int>(c), row, record[c]);
        stream.recordDone(row++);
    }
    stream.finish();
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out;
    output::appendJsonString(out, text);
    return out;
}

TEST(JsonString, EscapesWhatJsonRequiresAndNothingElse) {
    struct Case {
        std::string text, expected;
    } cases[] = {
        {"", R"("")"},
        {"plain ascii / slash", R"("plain ascii / slash")"},
        {"quote \" and backslash \\", R"("quote \" and backslash \\")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("nul \0 one \x01 us \x1f", 16), R"("nul \u0000 one \u0001 us \u001f")"},
        {"\x7f del stays", "\"\x7f del stays\""},
        {"日本語 — ①", "\"日本語 — ①\""},
        {"\xef\xbf\xbd replacement", "\"\xef\xbf\xbd replacement\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(jsonString(c.text), c.expected);
        // Qt reads it back to the same text.
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString("[" + c.expected + "]"));
        ASSERT_TRUE(doc.isArray());
        EXPECT_EQ(doc.array().at(0).toString().toStdString(), c.text);
    }
    // Every byte below 0x20 is escaped, and no other ASCII byte but " and \.
    for (int b = 0; b < 0x80; ++b) {
        const std::string escaped = jsonString(std::string(1, static_cast<char>(b)));
        const bool expectEscape = b < 0x20 || b == '"' || b == '\\';
        EXPECT_EQ(escaped.size() > 3, expectEscape) << b;
    }
}

TEST(JsonLinesStream, EachKindOfValueAsItsJsonType) {
    platform::Decimal d;
    d.negative = true;
    d.lo64 = 123456;
    d.scale = 2;
    struct Case {
        const char* what;
        ColumnKind type;
        Variant value;
        std::string expected;
    } cases[] = {
        {"Byte", ColumnKind::Byte, Variant::fromUI1(255), "255"},
        {"Integer", ColumnKind::Integer, Variant::fromI2(-32768), "-32768"},
        {"Long Integer", ColumnKind::Long, Variant::fromI4(2147483647), "2147483647"},
        {"a Double with a fraction", ColumnKind::Double, Variant::fromR8(0.1), "0.1"},
        {"a whole Double", ColumnKind::Double, Variant::fromR8(1.0), "1.0"},
        {"minus zero", ColumnKind::Double, Variant::fromR8(-0.0), "-0.0"},
        {"an exponent", ColumnKind::Double, Variant::fromR8(1e20), "1e+20"},
        {"the smallest Double", ColumnKind::Double, Variant::fromR8(std::numeric_limits<double>::denorm_min()), "5e-324"},
        {"NaN", ColumnKind::Double, Variant::fromR8(std::nan("")), R"("nan")"},
        {"infinity", ColumnKind::Double, Variant::fromR8(-std::numeric_limits<double>::infinity()), R"("-inf")"},
        {"a Single", ColumnKind::Single, Variant::fromR4(0.1f), "0.1"},
        {"a whole Single", ColumnKind::Single, Variant::fromR4(16777216.0f), "16777216.0"},
        {"Yes", ColumnKind::Boolean, Variant::fromBool(true), "true"},
        {"No", ColumnKind::Boolean, Variant::fromBool(false), "false"},
        {"Null", ColumnKind::Long, Variant::null(), "null"},
        {"Currency", ColumnKind::Currency, Variant::fromCy(-123400), R"("-12.3400")"},
        {"Decimal", ColumnKind::Decimal, Variant::fromDecimal(d), R"("-1234.56")"},
        {"Date/Time", ColumnKind::DateTime, Variant::fromDate(45351.75), R"("2024-02-29 18:00:00")"},
        {"Text", ColumnKind::Text, Variant::fromString(u"00123"), R"("00123")"},
        {"Memo", ColumnKind::Memo, Variant::fromString(u"一行目\r\n\"二\"\t\\"), R"("一行目\r\n\"二\"\t\\")"},
        {"an unpaired surrogate", ColumnKind::Text, Variant::fromString(std::u16string(1, char16_t(0xD800))),
         "\"\xef\xbf\xbd\""},
        {"Replication ID", ColumnKind::ReplicationId, Variant::fromString(u"{guid {0123ABCD-89AB-CDEF-0123-456789ABCDEF}}"),
         R"("{0123ABCD-89AB-CDEF-0123-456789ABCDEF}")"},
        {"OLE Object", ColumnKind::OleObject, Variant::fromBytes({0x00, 0xAB, 0xFF}), R"("00abff")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line = streamed({{"k", c.type}}, {{c.value}});
        EXPECT_EQ(line, "{\"k\":" + c.expected + "}\n");
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        EXPECT_TRUE(doc.isObject()) << line;
    }
}

TEST(JsonLinesStream, KeysInColumnOrderAndOneLinePerRecord) {
    const std::vector<Field> fields = {{"番号", ColumnKind::Long}, {"名 \"前\"", ColumnKind::Text}, {"b", ColumnKind::Boolean}};
    const std::string out = streamed(fields, {
                                                 {Variant::fromI4(1), Variant::fromString(u"a"), Variant::fromBool(true)},
                                                 {Variant::null(), Variant::fromString(u""), Variant::null()},
                                                 // A record cut short: its missing fields are null.
                                                 {Variant::fromI4(3)},
                                             });
    EXPECT_EQ(out,
              "{\"番号\":1,\"名 \\\"前\\\"\":\"a\",\"b\":true}\n"
              "{\"番号\":null,\"名 \\\"前\\\"\":\"\",\"b\":null}\n"
              "{\"番号\":3,\"名 \\\"前\\\"\":null,\"b\":null}\n");
    // No records, no lines; a table without fields gives empty objects.
    EXPECT_EQ(streamed(fields, {}), "");
    EXPECT_EQ(streamed({}, {{}, {}}), "{}\n{}\n");
}

}  // namespace
