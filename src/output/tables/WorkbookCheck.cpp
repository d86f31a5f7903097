#include "output/tables/WorkbookCheck.h"


#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "output/tables/TablesLibraries.h"
#include "platform/errors/Exception.h"
#include "platform/text/CodePage.h"

namespace output {

namespace {

[[noreturn]] void incomplete() {
    throw platform::EWriteError(
        platform::T("Excel のブックを書き込めません。一時ファイルを書ききれませんでした (一時フォルダーの空きを確かめてください)"));
}

class Zip {
public:
    explicit Zip(const std::string& path) : zip_(workbookLibraries().unzOpen64(path.c_str())) {
        if (zip_ == nullptr) incomplete();
    }
    ~Zip() { workbookLibraries().unzClose(zip_); }
    Zip(const Zip&) = delete;
    Zip& operator=(const Zip&) = delete;
    unzFile get() const { return zip_; }

private:
    unzFile zip_;
};

// The rows of one sheet's XML: its "<row " elements (a text's "<" is
// written "&lt;", so no text holds one); the sheet must end whole.
long long rowsOfSheet(unzFile zip, const std::string& entry) {
    if (workbookLibraries().unzLocateFile(zip, entry.c_str(), 1) != UNZ_OK ||
        workbookLibraries().unzOpenCurrentFile(zip) != UNZ_OK)
        incomplete();
    constexpr std::string_view kRow = "<row ";
    constexpr std::string_view kEnd = "</worksheet>";
    std::array<char, 1 << 16> buffer;
    std::string last;           // the last bytes read, for the end
    std::size_t matched = 0;    // of kRow, at the end of what was read
    long long rows = 0;
    for (;;) {
        const int n = workbookLibraries().unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n < 0) {
            workbookLibraries().unzCloseCurrentFile(zip);
            incomplete();
        }
        if (n == 0) break;
        const std::string_view piece(buffer.data(), static_cast<std::size_t>(n));
        std::size_t i = 0;
        // A "<row " begun at the end of the last piece; no proper start of
        // it is also its end, so a mismatch starts the search over.
        while (matched > 0 && i < piece.size() && piece[i] == kRow[matched]) {
            ++i;
            if (++matched == kRow.size()) {
                ++rows;
                matched = 0;
            }
        }
        if (i < piece.size()) matched = 0;
        while (i < piece.size()) {
            const void* open = std::memchr(piece.data() + i, '<', piece.size() - i);
            if (open == nullptr) break;
            i = static_cast<std::size_t>(static_cast<const char*>(open) - piece.data());
            std::size_t k = 0;
            while (k < kRow.size() && i + k < piece.size() && piece[i + k] == kRow[k]) ++k;
            if (k == kRow.size()) {
                ++rows;
                i += k;
            } else if (i + k == piece.size()) {
                matched = k;
                break;
            } else {
                ++i;
            }
        }
        last.append(piece.substr(piece.size() - std::min(piece.size(), kEnd.size())));
        last.erase(0, last.size() - std::min(last.size(), kEnd.size()));
    }
    // The checksum is checked as the entry is closed.
    if (workbookLibraries().unzCloseCurrentFile(zip) != UNZ_OK || !std::string_view(last).ends_with(kEnd)) incomplete();
    return rows;
}

}  // namespace

void checkWrittenWorkbook(const std::string& path, const std::vector<long long>& rowsOfSheets) {
    const Zip zip(path);
    for (std::size_t i = 0; i < rowsOfSheets.size(); ++i)
        if (rowsOfSheet(zip.get(), "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml") != rowsOfSheets[i])
            incomplete();
}

}  // namespace output
