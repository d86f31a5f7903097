#pragma once
// A table as JSON Lines: one JSON object per record, each on a line of its
// own ended by LF, in UTF-8, with no line of field names. The keys are the
// field names, in the table's column order; the values are typed:
//
//   Byte, Integer, Long Integer   a number: -32768
//   Single, Double                a number that reads back to the same
//                                 double, always with a fraction or an
//                                 exponent (1.0, -0.0, 0.1, 1e+20), so that
//                                 a reader takes it as a floating-point
//                                 number; NaN and the infinities, which JSON
//                                 has no number for, as the strings "nan",
//                                 "inf" and "-inf"
//   Yes/No                        true, false
//   Null                          null
//   everything else               a string: the portable text
//                                 (PortableValue.h) of Text, Memo, Currency,
//                                 Decimal, Date/Time, Replication ID and the
//                                 hexadecimal bytes of OLE Object and Binary
//
// A string is escaped as JSON requires: a double quote, a backslash and
// the characters U+0000 to U+001F (\n, \r, \t, \b, \f, else \u00XX). The
// texts come from the engine's UTF-16, in which an unpaired surrogate
// becomes U+FFFD, so every line is valid UTF-8.

#include <string>
#include <string_view>
#include <vector>

#include "output/RecordStream.h"

namespace output {

// Appends `utf8` as a JSON string, in double quotes, escaped.
void appendJsonString(std::string& out, std::string_view utf8);

class JsonLinesStream : public RecordStream {
public:
    // The options' text form and header are those of JSON Lines whatever
    // they say: UTF-8, and no line of field names.
    explicit JsonLinesStream(Write write, RecordOptions options = {});

    void setColumnCount(int fields) override;
    void setHeader(int c, const std::string& text) override;
    void setValue(int c, int row, const platform::Variant& value) override;

protected:
    void formatLine(std::string& out, const std::vector<std::string>& cells) override;

private:
    // How a field's text is written; Missing (null) for a Null and for a
    // field that the record did not give.
    enum class Token : char { Missing, String, Number, Floating, Literal };

    std::vector<std::string> keys_;  // each: the escaped name and ":", after "{" or ","
    std::vector<Token> tokens_;
};

}  // namespace output
