#pragma once
// The export's lines written as the table is read: the header line once the
// field names are known, then one line per record as soon as its last field
// is read. For a table whose record set visits exactly as many records as it
// announces, the bytes equal those of the window's export.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/TableReading.h"

namespace tsv {

class TsvStream : public db::TableSink {
public:
    // `write` takes the bytes in pieces of whole lines; it is called for the
    // first time when the first bytes are ready, so that the writer can leave
    // creating its file until the table could be read.
    explicit TsvStream(std::function<void(std::string_view)> write) : write_(std::move(write)) {}
    void setColumnCount(int fields) override;
    void setHeader(int c, const std::string& text) override;
    void setRecordCount(long long records) override;
    void setCell(int c, int row, std::string&& text) override;
    void recordDone(int row) override;
    void finish() override;

private:
    void gather();
    void emitRow();
    void flush();

    std::function<void(std::string_view)> write_;
    // A record's cells mostly come in order: each is added to the line at
    // once (inLine_ of them so far, each ending where ends_ says). A cell out
    // of order, or the header, has the cells gathered in cells_ instead.
    std::vector<std::string> cells_;
    std::vector<std::size_t> ends_;
    std::size_t inLine_ = 0;
    bool gathered_ = false;
    std::string line_;
    std::string buffer_;
};

}  // namespace tsv
