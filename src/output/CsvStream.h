#pragma once
// A table as comma-separated values (RFC 4180), written as it is read: the
// header line of field names, then one line per record, each ended by CR LF.
// The fields are the window's cell texts, untrimmed; a field that holds a
// comma, a double quote, a CR or an LF is put in double quotes, with each
// double quote inside it doubled, so that every text comes back whole from
// a CSV reader. (A line of one empty field is written as "", which a reader
// tells from an empty line.)

#include <string>
#include <string_view>
#include <vector>

#include "output/RecordStream.h"

namespace output {

// Appends one field of a line: as it is, or quoted when it must be.
void appendCsvField(std::string& out, std::string_view text);

class CsvStream : public RecordStream {
public:
    using RecordStream::RecordStream;

protected:
    void formatLine(std::string& out, const std::vector<std::string>& cells) override;
};

}  // namespace output
