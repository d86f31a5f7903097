// Export of the grid to a tab-separated text file.

#include "export/PutTsv.h"

#include "output/TsvLine.h"
#include "platform/files/FileWriter.h"

namespace tsv {

namespace {

// Bytes gathered before they go to a file being replaced.
constexpr std::size_t kChunk = std::size_t(1) << 20;

}  // namespace

// The header row and every data row; the end marker row is not written.
// Each data row is a step of the work.
std::string writeGridFile(const grid::GridCells& cells, const std::string& path, platform::Work& work) {
    platform::OutputFile file = platform::OutputFile::create(path);
    // A regular file is written as the text is made: until close() the
    // destination stays as it was, and a failed or cancelled export removes
    // the new file. A device or pipe is written directly, so it gets the
    // text only once the whole text is made.
    const bool asMade = !file.partialPath().empty();
    const int rows = cells.rows();
    const int cols = cells.cols();
    std::string out;
    out.reserve(kChunk + kChunk / 4);
    work.setTotal(rows - 2);
    cells.forEachRow(0, rows - 1, [&](int r, const grid::GridCells::Row& row) {
        const std::size_t lineStart = out.size();
        for (int c = 0; c < cols; ++c) output::appendCell(out, row[c]);
        output::endLine(out, lineStart);
        if (asMade && out.size() >= kChunk) {
            file.write(out);
            out.clear();
        }
        work.step(r);
    });
    file.write(out);
    file.close();
    return file.ownerNote();
}

}  // namespace tsv
