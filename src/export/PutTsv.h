#pragma once
// Export of the window's grid to a tab-separated text file.

#include <string>

#include "grid/model/GridCells.h"
#include "platform/work/Work.h"

namespace tsv {

// Writes the grid's header row and every data row (not the end marker row)
// as TSV lines to the file at `path`, which is replaced only by the whole
// new text. Each data row is a step of `work`, whose total is the number of
// data rows. Runs on a worker thread while nothing changes the cells.
// Returns the note of a replaced file whose owner could not be kept (see
// platform::OutputFile::ownerNote), or "".
std::string writeGridFile(const grid::GridCells& cells, const std::string& path, platform::Work& work);

}  // namespace tsv
