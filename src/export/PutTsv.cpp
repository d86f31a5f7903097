// Export of the grid to a tab-separated text file.

#include "export/PutTsv.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "export/LineBuffer.h"
#include "export/WriteBehind.h"
#include "output/TsvLine.h"
#include "platform/files/FileWriter.h"

namespace tsv {

namespace {

// Bytes gathered before they go to a file being replaced.
constexpr std::size_t kChunk = std::size_t(1) << 20;

// Appends one row's line: its cells, each followed by a TAB, trimmed as the
// TSV lines are (output/TsvLine.h), then CR LF.
void appendRow(LineBuffer& out, const grid::GridCells::Row& row, std::vector<std::string_view>& texts) {
    row.texts(int(texts.size()), texts.data());
    std::size_t bytes = output::kLineEnd.size() + texts.size();
    for (const std::string_view text : texts) bytes += text.size();
    char* const line = out.room(bytes);
    char* end = line;
    for (const std::string_view text : texts) {
        std::memcpy(end, text.data(), text.size());
        end += text.size();
        *end++ = '\t';
    }
    const std::string_view kept = output::trimLine(std::string_view(line, std::size_t(end - line)));
    // Leading blanks are rare: the kept bytes move down only then.
    if (kept.data() != line) std::memmove(line, kept.data(), kept.size());
    std::memcpy(line + kept.size(), output::kLineEnd.data(), output::kLineEnd.size());
    out.added(kept.size() + output::kLineEnd.size());
}

}  // namespace

// The header row and every data row; the end marker row is not written.
// Each data row is a step of the work.
std::string writeGridFile(const grid::GridCells& cells, const std::string& path, platform::Work& work) {
    platform::OutputFile file = platform::OutputFile::create(path);
    // A regular file is written as the text is made: until close() the
    // destination stays as it was, and a failed or cancelled export removes
    // the new file. A device or pipe is written directly, so it gets the
    // text only once the whole text is made. The chunks are written on a
    // thread of their own while the next is made.
    const bool asMade = !file.partialPath().empty();
    const int rows = cells.rows();
    LineBuffer out(kChunk + kChunk / 4);
    WriteBehind writes(file, kChunk + kChunk / 4);
    std::vector<std::string_view> texts(std::size_t(cells.cols()));
    work.setTotal(rows - 2);
    cells.forEachRow(0, rows - 1, [&](int r, const grid::GridCells::Row& row) {
        appendRow(out, row, texts);
        if (asMade && out.size() >= kChunk) writes.hand(out);
        work.step(r);
    });
    writes.hand(out);
    writes.finish();
    file.close();
    return file.ownerNote();
}

}  // namespace tsv
