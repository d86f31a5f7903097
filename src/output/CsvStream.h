#pragma once
// A table as comma-separated values (RFC 4180), written as it is read: the
// header line of field names, then one line per record, each ended by CR LF.
// The fields are the window's cell texts, untrimmed (or the portable texts,
// RecordOptions); a field that holds the delimiter, a double quote, a CR or
// an LF is put in double quotes, with each double quote inside it doubled,
// so that every text comes back whole from a CSV reader. (A line of one
// empty field is written as "", which a reader tells from an empty line.)
//
// Options: another delimiter than the comma (any ASCII character but the
// double quote, CR, LF and NUL), and quotes around every Text and Memo
// field that is not Null and around the field names, so that a spreadsheet
// keeps "00123" as text.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "output/RecordStream.h"

namespace output {

struct CsvOptions {
    char delimiter = ',';
    bool quoteText = false;
};

// Whether `c` may separate the fields of a line.
bool usableCsvDelimiter(char c);

class CsvStream : public RecordStream {
public:
    explicit CsvStream(Write write, RecordOptions options = {}, CsvOptions csv = {});

protected:
    void formatLine(std::string& out, const std::vector<std::string>& cells) override;
    bool needsFieldTypes() const override { return csv_.quoteText; }

private:
    bool mustQuote(std::string_view text) const;
    void appendField(std::string& out, std::string_view text, bool quote) const;

    CsvOptions csv_;
    std::array<bool, 256> mustQuote_{};
};

}  // namespace output
