#include "output/StreamFormat.h"

#include "output/EscapedTsvStream.h"
#include "output/JsonLinesStream.h"
#include "output/TsvStream.h"

namespace output {

std::unique_ptr<RecordStream> makeRecordStream(const StreamFormat& format, RecordStream::Write write) {
    if (format.csv) return std::make_unique<CsvStream>(std::move(write), format.record, format.csvOptions);
    if (format.jsonLines) return std::make_unique<JsonLinesStream>(std::move(write), format.record);
    if (format.record.portable) return std::make_unique<EscapedTsvStream>(std::move(write), format.record);
    return std::make_unique<TsvStream>(std::move(write), format.record);
}

std::string_view fileExtension(const StreamFormat& format) {
    if (format.csv) return ".csv";
    return format.jsonLines ? ".jsonl" : ".tsv";
}

}  // namespace output
