#pragma once
// A table as the window's tab-separated lines (TsvLine.h), written as it is
// read. For a table whose record set visits exactly as many records as it
// announces, the bytes equal those of the window's export.

#include <string>
#include <vector>

#include "output/RecordStream.h"

namespace output {

class TsvStream : public RecordStream {
public:
    using RecordStream::RecordStream;
    void setColumnCount(int fields) override;
    void setHeader(int c, const std::string& text) override;
    void setCell(int c, int row, std::string&& text) override;

protected:
    void formatLine(std::string& out, const std::vector<std::string>& cells) override;

private:
    void gather();

    // A record's cells mostly come in order: each is added to the line at
    // once (inLine_ of them so far, each ending where ends_ says). A cell out
    // of order, or the header, has the cells gathered in cells_ instead.
    std::vector<std::size_t> ends_;
    std::size_t inLine_ = 0;
    bool gathered_ = false;
    std::string line_;
};

}  // namespace output
