#pragma once
// The base of the sinks of the typed files (TablesFile.h): they take the
// engine's values and each field's type, with the names in UTF-8, and keep
// the field names, types and the announced record count for the writer.

#include <cassert>
#include <string>
#include <vector>

#include "columnkind/ColumnKind.h"
#include "db/TableReading.h"

namespace output {

class TypedTableSink : public db::TableSink {
public:
    db::SinkNeeds needs() const override {
        db::SinkNeeds needs;
        needs.textForm = platform::TextForm::Utf8;
        needs.fieldTypes = true;
        needs.values = true;
        return needs;
    }
    void setColumnCount(int fields) override {
        const auto columns = static_cast<std::size_t>(fields > 0 ? fields : 0);
        names_.assign(columns, std::string());
        types_.assign(columns, columnkind::ColumnKind::Unknown);
    }
    void setHeader(int c, const std::string& text) override { names_[columnAt(c)] = text; }
    void setFieldType(int c, columnkind::ColumnKind kind) override { types_[columnAt(c)] = kind; }
    void setRecordCount(long long records) override { announced_ = records; }

protected:
    // Field c of the table, one of the columns set (setColumnCount).
    std::size_t columnAt(int c) const {
        assert(c >= 0 && static_cast<std::size_t>(c) < names_.size());
        return static_cast<std::size_t>(c);
    }
    // The table is damaged when it gave another number of records than it
    // announced, also where the engine did not say so.
    void checkRecordCount(long long written) {
        if (!damage() && written != announced_) tableDamaged(written, announced_);
    }

    std::vector<std::string> names_;  // UTF-8
    std::vector<columnkind::ColumnKind> types_;

private:
    long long announced_ = 0;
};

}  // namespace output
