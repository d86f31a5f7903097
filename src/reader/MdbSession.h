#pragma once
// An open database file in libmdb, and page access with the checks that keep
// libmdb within the file.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "reader/DatabaseFile.h"
#include "reader/FileHeader.h"
#include "reader/Libmdb.h"
#include "readerlink/Reader.h"

namespace reader {

using namespace readerlink;

class MdbSession {
public:
    // libmdb on the open file, whose header `header` describes; the session
    // keeps the file open.
    MdbSession(DatabaseFile file, const FileHeader& header);
    ~MdbSession();
    MdbSession(const MdbSession&) = delete;
    MdbSession& operator=(const MdbSession&) = delete;

    MdbHandle* handle() const { return mdb_; }
    const std::string& path() const { return file_.path(); }
    bool jet3() const { return header_.jet3; }
    std::uint32_t pageSize() const { return header_.pageSize; }
    std::uint32_t pageCount() const { return header_.pageCount; }
    std::uint16_t rowCountOffset() const { return mdb_->fmt->row_count_offset; }
    // How the file stores text: UTF-16, or (Access 97) its code page.
    const TextFormat& textFormat() const { return textFormat_; }

    // Makes `page` libmdb's current page (the one mdb_crack_row works on) and
    // returns its bytes. Throws ReadError (Damaged) for a page outside the file.
    const std::uint8_t* loadPage(std::uint32_t page);
    // Copies `page` into `out`, leaving libmdb's current page as it is.
    void copyPage(std::uint32_t page, std::vector<std::uint8_t>& out);
    // Calls `visit` with each page of `pages` (ascending) and its bytes,
    // pages that follow each other read at once (with one read call where
    // the reader reads the file itself), leaving libmdb's current page as
    // it is.
    void visitPages(const std::vector<std::uint32_t>& pages,
                    const std::function<void(std::uint32_t page, std::span<const std::uint8_t> bytes)>& visit);

    [[noreturn]] void damaged(const char* what) const;

private:
    void checkPage(std::uint32_t page) const;
    // Reads `count` pages' bytes from `page` on into `out`; false when the
    // file does not give them all.
    bool readPages(std::uint32_t page, std::uint32_t count, std::uint8_t* out) const;
    void copyPages(std::uint32_t first, std::uint32_t count, std::vector<std::uint8_t>& out);

    DatabaseFile file_;
    FileHeader header_;
    TextFormat textFormat_;
    MdbHandle* mdb_ = nullptr;
    bool ownReads_ = false;  // pages read here, not through libmdb
};

}  // namespace reader
