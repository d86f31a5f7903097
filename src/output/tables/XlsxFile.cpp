// The Excel workbook of tabulon-export --xlsx: a sheet for each table, in
// the order written, its first row the field names (bold, and frozen so that
// it stays in view), then a row for each record:
//
//   Byte, Integer, Long Integer, Single, Double   numbers (a Single as the
//                                                 double of its shortest
//                                                 text); NaN and the
//                                                 infinities as the texts
//                                                 "nan", "inf", "-inf"
//   Currency, Decimal                             numbers when the value has
//                                                 at most 15 significant
//                                                 digits (what a spreadsheet
//                                                 keeps), else the exact
//                                                 portable text, never a
//                                                 rounded number
//   Date/Time                                     a date number with the
//                                                 format yyyy-mm-dd,
//                                                 yyyy-mm-dd hh:mm:ss or, for
//                                                 a time on no date, hh:mm:ss;
//                                                 a day before 1900, which
//                                                 Excel has no number for, as
//                                                 the portable text
//   Yes/No                                        booleans
//   Text, Memo, Replication ID                    texts, as they are
//   OLE Object, Binary                            the hexadecimal text
//   Null                                          an empty cell
//
// A sheet holds 1,048,575 records under its header, a cell 32,767
// characters: a table or value beyond that is an error that names it. When
// a sheet's name is not its table's (WorkbookTexts.h), a last sheet
// "tables" lists every sheet's name beside its table's. The workbook is read
// back once it is written (WorkbookCheck.h).

#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>

#include "db/ConversionError.h"
#include "db/VariantKindName.h"
#include "output/PortableValue.h"
#include "output/tables/TablesFile.h"
#include "output/tables/TypedTableSink.h"
#include "output/tables/WorkbookCheck.h"
#include "output/WorkbookTexts.h"
#include "output/tables/XlsxWorkbook.h"
#include "platform/automation/HResult.h"
#include "platform/errors/Exception.h"
#include "platform/text/MessageFormat.h"
#include "platform/text/OleDate.h"

namespace output {

namespace {

using columnkind::ColumnKind;
using namespace platform;

constexpr long long kMostRecords = LXW_ROW_MAX - 1;
constexpr int kMostExactDigits = 15;
constexpr double kDateColumnWidth = 19;

// The width of a column of `kind` where it is not the sheet's default: a
// date column's fits a date and a time.
std::optional<double> columnWidth(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::DateTime: return kDateColumnWidth;
        case ColumnKind::Boolean:
        case ColumnKind::Byte:
        case ColumnKind::Integer:
        case ColumnKind::Long:
        case ColumnKind::Currency:
        case ColumnKind::Single:
        case ColumnKind::Double:
        case ColumnKind::Binary:
        case ColumnKind::Text:
        case ColumnKind::OleObject:
        case ColumnKind::Memo:
        case ColumnKind::ReplicationId:
        case ColumnKind::Decimal:
        case ColumnKind::Unknown: break;
    }
    return std::nullopt;
}

// The number of a decimal text when it has at most 15 significant digits.
std::optional<double> exactNumber(const std::string& text) {
    int digits = 0, zerosAfter = 0;
    bool leading = true;
    for (const char c : text) {
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
        zerosAfter = c == '0' ? zerosAfter + 1 : 0;
    }
    if (digits - zerosAfter > kMostExactDigits) return std::nullopt;
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

// A date value as Excel's number of it (its days from 1900-01-01 as day 1,
// with the day 1900-02-29 that Excel counts), and its format; nullopt for a
// day before 1900.
struct DateCell {
    double serial;
    bool date, time;
};
std::optional<DateCell> excelDate(const OleDateTime& parts) {
    using namespace std::chrono;
    const long long day =
        (sys_days{year{parts.year} / parts.month / parts.day} - sys_days{year{1899} / December / 30}).count();
    const int seconds = parts.hour * 3600 + parts.minute * 60 + parts.second;
    const double fraction = seconds / 86400.0;
    if (day == 0) return DateCell{fraction, false, true};
    if (day < 2) return std::nullopt;
    // Excel's day 60 is 1900-02-29, which was no day: the days before it
    // are one less than the date values count.
    return DateCell{double(day < 61 ? day - 1 : day) + fraction, true, seconds != 0};
}

class XlsxSheetSink : public TypedTableSink {
public:
    // Counts the rows that get a cell in `rows`.
    XlsxSheetSink(XlsxWorkbook& book, lxw_worksheet* sheet, std::string table, long long& rows)
        : book_(book), sheet_(sheet), table_(std::move(table)), rows_(rows) {}

    void setHeader(int c, const std::string& text) override {
        TypedTableSink::setHeader(c, text);
        writeText(0, c, utf8ToUtf16(text), book_.bold());
    }
    void setRecordCount(long long records) override {
        TypedTableSink::setRecordCount(records);
        workbookLibraries().worksheet_freeze_panes(sheet_, 1, 0);
        for (std::size_t c = 0; c < types_.size(); ++c)
            if (const std::optional<double> width = columnWidth(types_[c]))
                checkWorkbook(workbookLibraries().worksheet_set_column(sheet_, static_cast<lxw_col_t>(c),
                                                                       static_cast<lxw_col_t>(c), *width, nullptr));
    }
    // Only values are asked for; a text is a text all the same.
    void setCell(int c, int row, std::string&& text) override {
        checkRow(row);
        writeText(row, c, utf8ToUtf16(text), nullptr);
    }
    void setValue(int c, int row, const Variant& value) override;
    void recordDone(int) override { ++written_; }
    void finish() override { checkRecordCount(written_); }

private:
    void checkRow(int row) const {
        if (row > kMostRecords)
            throw EWriteError(formatMessage(
                T("テーブル '%s' は %s 件を超えるレコードを Excel のワークシートに書けません (--sqlite か --jsonl を使ってください)"),
                {utf8ToAnsi(table_), std::to_string(kMostRecords)}));
    }
    [[noreturn]] void tooLong(int row, int c) const;
    void writeText(int row, int c, std::u16string_view text, lxw_format* format);
    void writeString(int row, int c, const std::string& utf8, lxw_format* format = nullptr) {
        checkWorkbook(workbookLibraries().worksheet_write_string(sheet_, static_cast<lxw_row_t>(row),
                                                                 static_cast<lxw_col_t>(c), utf8.c_str(), format));
        // An empty text without a format is no cell.
        if (!utf8.empty() || format != nullptr) gotCell(row);
    }
    void gotCell(int row) {
        if (row == lastRow_) return;
        lastRow_ = row;
        ++rows_;
    }
    void writeNumber(int row, int c, double number, lxw_format* format = nullptr);

    XlsxWorkbook& book_;
    lxw_worksheet* sheet_;
    std::string table_;  // UTF-8
    std::string text_;
    long long& rows_;
    int lastRow_ = -1;
    long long written_ = 0;
};

void XlsxSheetSink::tooLong(int row, int c) const {
    throw EWriteError(formatMessage(
        T("テーブル '%s' のレコード %s の列 '%s' の値は %s 文字を超えるため、Excel のセルに書けません"),
        {utf8ToAnsi(table_), std::to_string(row), utf8ToAnsi(names_[static_cast<std::size_t>(c)]),
         std::to_string(kMostCellTextUnits)}));
}

void XlsxSheetSink::writeText(int row, int c, std::u16string_view text, lxw_format* format) {
    text_.clear();
    if (!appendCellText(text_, text)) tooLong(row, c);
    writeString(row, c, text_, format);
}

void XlsxSheetSink::writeNumber(int row, int c, double number, lxw_format* format) {
    if (std::isfinite(number)) {
        checkWorkbook(workbookLibraries().worksheet_write_number(sheet_, static_cast<lxw_row_t>(row),
                                                                 static_cast<lxw_col_t>(c), number, format));
        gotCell(row);
        return;
    }
    text_.clear();
    appendShortestDouble(text_, number);
    writeString(row, c, text_);
}

void XlsxSheetSink::setValue(int c, int row, const Variant& value) {
    checkRow(row);
    const Variant& v = valueBehindReferences(value);
    const auto r = static_cast<lxw_row_t>(row);
    const auto column = static_cast<lxw_col_t>(c);
    switch (v.vt) {
        case VT_EMPTY:
        case VT_NULL: return;
        case VT_BOOL:
            checkWorkbook(workbookLibraries().worksheet_write_boolean(sheet_, r, column, v.boolVal != 0, nullptr));
            gotCell(row);
            return;
        case VT_I1: writeNumber(row, c, v.i1); return;
        case VT_UI1: writeNumber(row, c, v.ui1); return;
        case VT_I2: writeNumber(row, c, v.i2); return;
        case VT_UI2: writeNumber(row, c, v.ui2); return;
        case VT_I4: writeNumber(row, c, v.i4); return;
        case VT_UI4: writeNumber(row, c, v.ui4); return;
        case VT_I8:
            // Beyond 15 digits a number would be rounded: the digits instead.
            if (v.i8 > -1'000'000'000'000'000LL && v.i8 < 1'000'000'000'000'000LL) {
                writeNumber(row, c, double(v.i8));
                return;
            }
            break;
        case VT_R4: writeNumber(row, c, singleAsDouble(v.r4)); return;
        case VT_R8: writeNumber(row, c, v.r8); return;
        case VT_CY:
        case VT_DECIMAL: {
            text_.clear();
            appendPortableValue(text_, v, types_[static_cast<std::size_t>(c)], TextForm::Utf8);
            if (const std::optional<double> number = exactNumber(text_)) {
                writeNumber(row, c, *number, v.vt == VT_CY ? book_.currency() : nullptr);
            } else {
                writeString(row, c, text_);
            }
            return;
        }
        case VT_DATE: {
            OleDateTime parts;
            if (!splitOleDate(v.date, parts))
                db::raiseConversionError(DISP_E_OVERFLOW, db::variantKindName(VT_DATE), "OleStr");
            if (const std::optional<DateCell> cell = excelDate(parts)) {
                writeNumber(row, c, cell->serial,
                            !cell->date ? book_.time() : cell->time ? book_.dateTime() : book_.date());
                return;
            }
            break;
        }
        case VT_BSTR:
            writeText(row, c, portableText(v.bstr, types_[static_cast<std::size_t>(c)]), nullptr);
            return;
        case VT_ARRAY | VT_UI1:
            if (v.array && v.array->bytes.size() * 2 > kMostCellTextUnits) tooLong(row, c);
            break;
        default: break;
    }
    text_.clear();
    appendPortableValue(text_, v, types_[static_cast<std::size_t>(c)], TextForm::Utf8);
    writeString(row, c, text_);
}

class XlsxFile : public TablesFile {
public:
    XlsxFile(const std::string& path, std::vector<std::string> tables)
        : path_(path), book_(path), tables_(std::move(tables)), rows_(tables_.size(), 0) {
        std::vector<std::u16string> wide;
        wide.reserve(tables_.size());
        for (const std::string& table : tables_) wide.push_back(utf8ToUtf16(table));
        std::vector<std::u16string> sheets = sheetNames(wide);
        renamed_ = sheets != wide;
        if (renamed_) {
            // The listing's own name comes last, so that it changes no other.
            wide.push_back(u"tables");
            sheets = sheetNames(wide);
            rows_.push_back(static_cast<long long>(tables_.size()) + 1);
        }
        for (const std::u16string& sheet : sheets) {
            std::string name;
            wideToUtf8(sheet, name);
            sheets_.push_back(std::move(name));
        }
    }
    std::unique_ptr<db::TableSink> table(std::size_t index) override {
        return std::make_unique<XlsxSheetSink>(book_, book_.addSheet(sheets_.at(index)), tables_.at(index),
                                               rows_.at(index));
    }
    const std::string& nameOf(std::size_t index) const override { return sheets_.at(index); }
    void finish() override {
        if (renamed_) writeListing();
        book_.close();
        checkWrittenWorkbook(path_, rows_);
    }

private:
    void writeListing() {
        lxw_worksheet* sheet = book_.addSheet(sheets_.back());
        checkWorkbook(workbookLibraries().worksheet_write_string(sheet, 0, 0, "sheet", book_.bold()));
        checkWorkbook(workbookLibraries().worksheet_write_string(sheet, 0, 1, "table", book_.bold()));
        workbookLibraries().worksheet_freeze_panes(sheet, 1, 0);
        std::string text;
        for (std::size_t i = 0; i < tables_.size(); ++i) {
            const auto row = static_cast<lxw_row_t>(i + 1);
            checkWorkbook(workbookLibraries().worksheet_write_string(sheet, row, 0, sheets_[i].c_str(), nullptr));
            text.clear();
            appendCellText(text, utf8ToUtf16(tables_[i]));
            checkWorkbook(workbookLibraries().worksheet_write_string(sheet, row, 1, text.c_str(), nullptr));
        }
    }

    std::string path_;
    XlsxWorkbook book_;
    std::vector<std::string> tables_;  // UTF-8
    std::vector<std::string> sheets_;  // UTF-8, the listing's last when there is one
    std::vector<long long> rows_;      // of each sheet, as sheets_
    bool renamed_ = false;
};

}  // namespace

std::unique_ptr<TablesFile> makeWorkbookFile(const std::string& path, std::vector<std::string> tables) {
    return std::make_unique<XlsxFile>(path, std::move(tables));
}

}  // namespace output
