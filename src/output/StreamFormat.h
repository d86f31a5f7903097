#pragma once
// Which record stream writes a table: the window's TSV, CSV, or, in the
// portable style, the TSV whose every record is one line.

#include <memory>

#include "output/CsvStream.h"
#include "output/RecordStream.h"

namespace output {

struct StreamFormat {
    bool csv = false;
    CsvOptions csvOptions;   // with csv
    RecordOptions record;
};

// CsvStream for CSV; else EscapedTsvStream in the portable style, TsvStream
// in the window's.
std::unique_ptr<RecordStream> makeRecordStream(const StreamFormat& format, RecordStream::Write write);

}  // namespace output
