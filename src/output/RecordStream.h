#pragma once
// The base of every writer of a table as a stream of records: the header
// line once the field names are known (unless it is left out), then one line
// per record as soon as its last field is read, gathered into pieces of
// whole lines of about a megabyte for the output. A format says how one line
// is written; the options say how a field's value becomes its text.

#include <cassert>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "columnkind/ColumnKind.h"
#include "db/TableReading.h"

namespace output {

struct RecordOptions {
    // The fields in the portable value style (PortableValue.h), made from the
    // engine's values, in place of the window's cell texts; a Null is
    // `nullText`.
    bool portable = false;
    std::string nullText;
    // The form of every text: the code page's, or UTF-8 (for an output in an
    // encoding of its own).
    platform::TextForm textForm = platform::TextForm::CodePage;
    // The header line of field names.
    bool header = true;
};

class RecordStream : public db::TableSink {
public:
    // `write` takes the bytes in pieces of whole lines; it is called for the
    // first time when the first bytes are ready, so that the writer can leave
    // creating its file until the table could be read.
    using Write = std::function<void(std::string_view)>;
    explicit RecordStream(Write write, RecordOptions options = {})
        : write_(std::move(write)), options_(std::move(options)) {}

    db::SinkNeeds needs() const override;
    void setColumnCount(int fields) override;
    void setHeader(int c, const std::string& text) override { cells_[columnAt(c)] = text; }
    void setFieldType(int c, columnkind::ColumnKind kind) override;
    void setRecordCount(long long) override;
    // The cell's cleared text goes back to the caller with its buffer.
    void setCell(int c, int, std::string&& text) override { cells_[columnAt(c)].swap(text); }
    void setValue(int c, int row, const platform::Variant& value) override;
    void recordDone(int) override { endLine(); }
    void finish() override { flush(); }

protected:
    // Appends the line of `cells` (the header's or a record's, one text per
    // column, a column the record did not give empty) to `out`.
    virtual void formatLine(std::string& out, const std::vector<std::string>& cells) = 0;
    // Whether the format needs each field's type (beyond what the portable
    // style needs).
    virtual bool needsFieldTypes() const { return false; }
    // Writes the line of the cells given since the last one, and clears them.
    void endLine();
    // Hands what has been gathered to the output.
    void flush();

    const RecordOptions& options() const { return options_; }
    // The kind of field c; Unknown unless types were asked for.
    columnkind::ColumnKind fieldType(std::size_t c) const {
        return c < types_.size() ? types_[c] : columnkind::ColumnKind::Unknown;
    }
    // Whether the header's cells are the ones being written.
    bool inHeader() const { return inHeader_; }
    // Whether field c of the record being written is Null (known only in the
    // portable style, where its text is the null text).
    bool isNull(std::size_t c) const {
        assert(c < nulls_.size());
        return nulls_[c] != 0;
    }
    // Field c of the table, one of the columns set (setColumnCount).
    std::size_t columnAt(int c) const {
        assert(c >= 0 && static_cast<std::size_t>(c) < cells_.size());
        return static_cast<std::size_t>(c);
    }

    std::vector<std::string> cells_;  // one per column (at least one, as in the grid)
    std::string buffer_;               // whole lines not yet written

private:
    Write write_;
    RecordOptions options_;
    std::vector<columnkind::ColumnKind> types_;
    std::vector<char> nulls_;
    bool inHeader_ = true;
};

}  // namespace output
