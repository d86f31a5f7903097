#pragma once
// A table as tab-separated values in which every record is one line with
// every field in its column (the form tabulon-export writes with
// --portable): the fields joined by TAB, nothing trimmed, a TAB, CR, LF or
// backslash inside a field written as \t, \r, \n or \\ (the text format of
// PostgreSQL's COPY), each line ended by CR LF. The text that stands for a
// Null is written as it is, so that "\N" can mark one.

#include <string>
#include <string_view>
#include <vector>

#include "output/RecordStream.h"

namespace output {

// Appends `text` with TAB, CR, LF and backslash escaped.
void appendEscapedField(std::string& out, std::string_view text);

class EscapedTsvStream : public RecordStream {
public:
    using RecordStream::RecordStream;

protected:
    void formatLine(std::string& out, const std::vector<std::string>& cells) override;
};

}  // namespace output
