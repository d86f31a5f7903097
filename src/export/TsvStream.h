#pragma once
// The export's lines written as the table is read: the header line once the
// field names are known, then one line per record as soon as its last field
// is read. For a table whose record set visits exactly as many records as it
// announces, the bytes equal those of the window's export.

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "db/TableLoad.h"
#include "platform/FileWriter.h"

namespace tsv {

class TsvStream : public db::TableSink {
public:
    // `output` gives the file to write to; it is asked for the first time
    // when the first bytes are ready, so that nothing is created before the
    // table could be read.
    explicit TsvStream(std::function<platform::OutputFile&()> output) : output_(std::move(output)) {}
    void setColumnCount(int fields) override;
    void setHeader(int c, const std::string& text) override;
    void setRecordCount(long long records) override;
    void setCell(int c, int row, std::string&& text) override;
    void recordDone(int row) override;
    void tableDamaged(long long read, long long recordCount) override;
    void finish() override;

    // Set when the table turned out damaged: records read, records announced.
    const std::optional<std::pair<long long, long long>>& damage() const { return damage_; }

private:
    void emitRow();
    void flush();

    std::function<platform::OutputFile&()> output_;
    std::vector<std::string> cells_;
    std::string line_;
    std::string buffer_;
    std::optional<std::pair<long long, long long>> damage_;
};

}  // namespace tsv
