#pragma once
// The texts of an Excel workbook as it must hold them: sheet names made
// from table names, and cell texts.
//
// A sheet name is at most 31 characters, counted as Excel counts them (in
// UTF-16 units: a character beyond U+FFFF counts twice, so the name also
// passes libxlsxwriter's own count of characters), holds none of
// [ ] : * ? / \ nor a control character, neither begins nor ends with an
// apostrophe, and is unique regardless of case (Unicode case folding);
// "History" is Excel's own. A table's sheet name is its name with each
// character that may not stand in one written "_", cut to 31 characters; a
// name that is the same as an earlier one but for case, or "History", gets
// "~2" (cut to make room), "~3" and so on, taking the first number whose
// name no sheet of the list has otherwise.
//
// A cell text is at most 32,767 characters. Characters that XML cannot
// hold are written as Excel writes them, _xHHHH_ (libxlsxwriter does so
// for the control characters; this does it for U+0000, which a C string
// cannot pass, and U+FFFE and U+FFFF), and a text that would read as such
// an escape has its "_" written _x005F_, so that every text reads back as
// it is.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace output {

constexpr std::size_t kMostSheetNameUnits = 31;
constexpr std::size_t kMostCellTextUnits = 32767;

// The sheet name of each table, in the order given.
std::vector<std::u16string> sheetNames(const std::vector<std::u16string>& tables);

// Appends `text` in UTF-8 as a cell text for libxlsxwriter (an unpaired
// surrogate written as U+FFFD). False, with `out` as it was, when the text is
// longer than a cell holds.
bool appendCellText(std::string& out, std::u16string_view text);

}  // namespace output
