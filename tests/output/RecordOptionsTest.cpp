// The writers' options: the portable style's lines (every field in its
// column, escapes, the text for Null), CSV's delimiter and quoting of text
// fields, and a stream without its header line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/CsvStream.h"
#include "output/EscapedTsvStream.h"
#include "output/TsvStream.h"

namespace {

using columnkind::ColumnKind;
using platform::Variant;

// A small table streamed into `stream` as loadTable hands it over: by
// values when the stream asks for them, else by cell texts.
struct Table {
    std::vector<std::string> names;
    std::vector<ColumnKind> types;
    std::vector<std::vector<Variant>> records;
};

std::string streamed(output::RecordStream& stream, std::string& out, const Table& t) {
    const db::SinkNeeds needs = stream.needs();
    stream.setColumnCount(static_cast<int>(t.names.size()));
    for (std::size_t c = 0; c < t.names.size(); ++c) {
        stream.setHeader(static_cast<int>(c), t.names[c]);
        if (needs.fieldTypes) stream.setFieldType(static_cast<int>(c), t.types[c]);
    }
    stream.setRecordCount(static_cast<long long>(t.records.size()));
    int row = 1;
    for (const auto& record : t.records) {
        for (std::size_t c = 0; c < record.size(); ++c) {
            if (needs.values) {
                stream.setValue(static_cast<int>(c), row, record[c]);
            } else {
                std::string text = record[c].vt == platform::VT_BSTR ? std::string(record[c].bstr.begin(), record[c].bstr.end())
                                                                     : std::string();
                stream.setCell(static_cast<int>(c), row, std::move(text));
            }
        }
        stream.recordDone(row++);
    }
    stream.finish();
    return out;
}

Table texts() {
    return {{"id", "name", "note"},
            {ColumnKind::Long, ColumnKind::Text, ColumnKind::Memo},
            {{Variant::fromI4(1), Variant::fromString(u"00123"), Variant::fromString(u"a\tb\\c\r\nd")},
             {Variant::fromI4(2), Variant::fromString(u""), Variant::null()},
             {Variant::null(), Variant::null(), Variant::fromString(u"  ")}}};
}

TEST(EscapedTsvStream, EveryFieldInItsColumnWithEscapes) {
    struct Case {
        const char* what;
        output::RecordOptions options;
        const char* expected;
    } cases[] = {
        {"Null empty", {true, "", platform::TextForm::Utf8, true},
         "id\tname\tnote\r\n1\t00123\ta\\tb\\\\c\\r\\nd\r\n2\t\t\r\n\t\t  \r\n"},
        {"Null as \\N, no header", {true, "\\N", platform::TextForm::Utf8, false},
         "1\t00123\ta\\tb\\\\c\\r\\nd\r\n2\t\t\\N\r\n\\N\t\\N\t  \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        output::EscapedTsvStream stream([&out](std::string_view bytes) { out.append(bytes); }, c.options);
        EXPECT_EQ(streamed(stream, out, texts()), c.expected);
    }
}

// Each escaped byte at every place of texts up to three times the sixteen
// bytes looked through at once, beside bytes that are not escaped (UTF-8
// included): the same as escaping byte by byte.
TEST(EscapedTsvStream, EscapesAtEveryPlace) {
    auto byteByByte = [](std::string_view text) {
        std::string out;
        for (const char c : text) {
            switch (c) {
                case '\t': out += "\\t"; break;
                case '\r': out += "\\r"; break;
                case '\n': out += "\\n"; break;
                case '\\': out += "\\\\"; break;
                default: out += c;
            }
        }
        return out;
    };
    const std::string filler = "ab\x0b\x0c\x5b\x5d \xe6\x97\xa5\x7f\x01";
    int checked = 0;
    for (const char escaped : {'\t', '\r', '\n', '\\'}) {
        for (std::size_t size = 1; size <= 48; ++size) {
            for (std::size_t at = 0; at < size; ++at) {
                std::string text;
                for (std::size_t i = 0; i < size; ++i) text += filler[i % filler.size()];
                text[at] = escaped;
                if (at + 17 < size) text[at + 17] = escaped;  // a second one further on
                std::string out = "x";
                output::appendEscapedField(out, text);
                ASSERT_EQ(out, "x" + byteByByte(text)) << "size " << size << ", at " << at;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 4 * 48 * 49 / 2);
    std::string out;
    output::appendEscapedField(out, std::string(40, 'a'));
    EXPECT_EQ(out, std::string(40, 'a'));
}

TEST(CsvStream, DelimiterAndQuotedText) {
    output::RecordOptions portable{true, "NULL", platform::TextForm::Utf8, true};
    output::RecordOptions window;
    struct Case {
        const char* what;
        output::RecordOptions options;
        output::CsvOptions csv;
        const char* expected;
    } cases[] = {
        {"semicolons; a field holding one is quoted", portable, {';', false},
         "id;name;note\r\n1;00123;\"a\tb\\c\r\nd\"\r\n2;;NULL\r\nNULL;NULL;  \r\n"},
        {"text quoted, Null not", portable, {',', true},
         "\"id\",\"name\",\"note\"\r\n1,\"00123\",\"a\tb\\c\r\nd\"\r\n2,\"\",NULL\r\nNULL,NULL,\"  \"\r\n"},
        {"tabs", portable, {'\t', false},
         "id\tname\tnote\r\n1\t00123\t\"a\tb\\c\r\nd\"\r\n2\t\tNULL\r\nNULL\tNULL\t  \r\n"},
        {"the window's texts: every text field quoted, Null too", window, {',', true},
         "\"id\",\"name\",\"note\"\r\n,\"00123\",\"a\tb\\c\r\nd\"\r\n,\"\",\"\"\r\n,\"\",\"  \"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        output::CsvStream stream([&out](std::string_view bytes) { out.append(bytes); }, c.options, c.csv);
        EXPECT_EQ(streamed(stream, out, texts()), c.expected);
    }
}

TEST(CsvStream, OnlyUnambiguousDelimiters) {
    for (char c : {',', ';', '\t', '|', ' ', 'x', '\\'}) EXPECT_TRUE(output::usableCsvDelimiter(c)) << int(c);
    for (char c : {'"', '\r', '\n', '\0', '\x80', '\xE3'}) EXPECT_FALSE(output::usableCsvDelimiter(c)) << int(c);
}

// The window's TSV without its header line: the records' lines unchanged.
TEST(TsvStream, WithoutTheHeaderLine) {
    std::string out;
    output::RecordOptions options;
    options.header = false;
    output::TsvStream stream([&out](std::string_view bytes) { out.append(bytes); }, options);
    EXPECT_EQ(streamed(stream, out, texts()), "00123\ta\tb\\c\r\nd\r\n\r\n\r\n");
}

// A stream asks the table only for what it needs: the window's styles for
// texts in the form of the output, the portable style for values and types.
TEST(RecordStream, AsksForWhatItNeeds) {
    auto none = [](std::string_view) {};
    output::RecordOptions utf8;
    utf8.textForm = platform::TextForm::Utf8;
    const output::TsvStream tsv(none, utf8);
    EXPECT_EQ(tsv.needs().textForm, platform::TextForm::Utf8);
    EXPECT_FALSE(tsv.needs().values);
    EXPECT_FALSE(tsv.needs().fieldTypes);
    const output::CsvStream quoted(none, {}, {',', true});
    EXPECT_TRUE(quoted.needs().fieldTypes);
    EXPECT_FALSE(quoted.needs().values);
    output::RecordOptions portable;
    portable.portable = true;
    const output::EscapedTsvStream escaped(none, portable);
    EXPECT_TRUE(escaped.needs().values);
    EXPECT_TRUE(escaped.needs().fieldTypes);
}

}  // namespace
