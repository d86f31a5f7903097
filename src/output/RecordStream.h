#pragma once
// The base of every writer of a table as a stream of records: the header
// line once the field names are known, then one line per record as soon as
// its last field is read, gathered into pieces of whole lines of about a
// megabyte for the output. A format says how one line is written.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "db/TableReading.h"

namespace output {

class RecordStream : public db::TableSink {
public:
    // `write` takes the bytes in pieces of whole lines; it is called for the
    // first time when the first bytes are ready, so that the writer can leave
    // creating its file until the table could be read.
    using Write = std::function<void(std::string_view)>;
    explicit RecordStream(Write write) : write_(std::move(write)) {}

    void setColumnCount(int fields) override;
    void setHeader(int c, const std::string& text) override { cells_[static_cast<std::size_t>(c)] = text; }
    void setRecordCount(long long) override { endLine(); }
    // The cell's cleared text goes back to the caller with its buffer.
    void setCell(int c, int, std::string&& text) override { cells_[static_cast<std::size_t>(c)].swap(text); }
    void recordDone(int) override { endLine(); }
    void finish() override { flush(); }

protected:
    // Appends the line of `cells` (the header's or a record's, one text per
    // column, a column the record did not give empty) to `out`.
    virtual void formatLine(std::string& out, const std::vector<std::string>& cells) = 0;
    // Writes the line of the cells given since the last one, and clears them.
    void endLine();
    // Hands what has been gathered to the output.
    void flush();

    std::vector<std::string> cells_;  // one per column (at least one, as in the grid)
    std::string buffer_;               // whole lines not yet written

private:
    Write write_;
};

}  // namespace output
