#pragma once
// Export of the window's grid to a tab-separated text file.

#include <string>

#include "grid/StringGrid.h"
#include "platform/ui/LongWork.h"

namespace tsv {

// Writes the grid's header row and every data row (not the end marker row)
// as TSV lines to the file at `path`, which is replaced only by the whole
// new text. Each data row is a step of `work`, whose total is the number of
// data rows.
void writeGridFile(const grid::TStringGrid& grid, const std::string& path, platform::LongWork& work);

}  // namespace tsv
