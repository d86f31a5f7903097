#pragma once
// Which record stream writes a table: the window's TSV, CSV, JSON Lines, or,
// in the portable style, the TSV whose every record is one line.

#include <memory>
#include <string_view>

#include "output/CsvStream.h"
#include "output/RecordStream.h"

namespace output {

struct StreamFormat {
    bool csv = false;
    bool jsonLines = false;  // (the record options are then JSON Lines' own)
    CsvOptions csvOptions;   // with csv
    RecordOptions record;
};

// CsvStream for CSV, JsonLinesStream for JSON Lines; else EscapedTsvStream
// in the portable style, TsvStream in the window's.
std::unique_ptr<RecordStream> makeRecordStream(const StreamFormat& format, RecordStream::Write write);

// The extension of a file in the format: ".csv", ".jsonl" or ".tsv".
std::string_view fileExtension(const StreamFormat& format);

}  // namespace output
