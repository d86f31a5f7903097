#pragma once
// The check of a workbook that libxlsxwriter wrote: it keeps each sheet's
// rows in temporary files until the workbook is closed and does not check
// its writes to them, so a temporary folder that fills would give a
// workbook with rows missing, and no error. The file is read back (the
// sheets inflated, their checksums checked) and each sheet must hold the
// rows written to it, whole.

#include <string>
#include <vector>

namespace output {

// Raises the write error unless the workbook at `path` has, for each sheet
// in order, a sheet of exactly that many rows.
void checkWrittenWorkbook(const std::string& path, const std::vector<long long>& rowsOfSheets);

}  // namespace output
