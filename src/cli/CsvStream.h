#pragma once
// A table as comma-separated values (RFC 4180), written as it is read: the
// header line of field names, then one line per record, each ended by CR LF.
// The fields are the window's cell texts, untrimmed; a field that holds a
// comma, a double quote, a CR or an LF is put in double quotes, with each
// double quote inside it doubled, so that every text comes back whole from
// a CSV reader. (A line of one empty field is written as "", which a reader
// tells from an empty line.)

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/TableReading.h"

namespace cli {

// Appends one field of a line: as it is, or quoted when it must be.
void appendCsvField(std::string& out, std::string_view text);

class CsvStream : public db::TableSink {
public:
    // `write` takes the bytes in pieces of whole lines.
    explicit CsvStream(std::function<void(std::string_view)> write) : write_(std::move(write)) {}
    void setColumnCount(int fields) override;
    void setHeader(int c, const std::string& text) override;
    void setRecordCount(long long records) override;
    void setCell(int c, int row, std::string&& text) override;
    void recordDone(int row) override;
    void finish() override;

private:
    void emitRow();
    void flush();

    std::function<void(std::string_view)> write_;
    std::vector<std::string> cells_;
    std::string buffer_;
};

}  // namespace cli
