#include "reader/MdbSession.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "reader/TextConverters.h"

namespace reader {

MdbSession::MdbSession(DatabaseFile file, const FileHeader& header) : file_(std::move(file)), header_(header) {
    libmdb::fixOptionsForThisThread();
    {
        libmdb::QuietStderr quiet;
        mdb_ = libmdb::openOnDescriptor(file_, header.pageSize);
    }
    if (mdb_ == nullptr) throw ReadError(ReadFailure::NotADatabase, path() + ": libmdb cannot open it");
    const bool libmdbJet3 = mdb_->f->jet_version == MDB_VER_JET3;
    if (libmdbJet3 != header.jet3 || mdb_->fmt->pg_size != static_cast<ssize_t>(header.pageSize)) {
        mdb_close(mdb_);
        throw ReadError(ReadFailure::NotADatabase, path() + ": unexpected page size");
    }
    std::string stored = "UTF-16LE";
    if (header.jet3) {
        textFormat_.unicode = false;
        try {
            textFormat_.codePage = usableCodePage(mdb_->f->code_page);
        } catch (const CodePageNeeded&) {
            mdb_close(mdb_);
            throw;
        }
        stored = textFormat_.codePage;
    }
    libmdb::fixTextConversion(mdb_, stored);
    ownReads_ = mdb_->f->db_key == 0;
}

MdbSession::~MdbSession() { mdb_close(mdb_); }

void MdbSession::damaged(const char* what) const { throw ReadError(ReadFailure::Damaged, path() + ": " + what); }

void MdbSession::checkPage(std::uint32_t page) const {
    if (page == 0 || page >= header_.pageCount) damaged("a page outside the file");
}

// One read call per run of pages, at its place in the file. An encrypted
// file's pages are read by libmdb (through its stream over the same
// descriptor), which decrypts them.
bool MdbSession::readPages(std::uint32_t page, std::uint32_t count, std::uint8_t* out) const {
    const std::size_t size = std::size_t{header_.pageSize} * count;
    const off_t at = static_cast<off_t>(page) * static_cast<off_t>(header_.pageSize);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = pread(file_.descriptor(), out + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

const std::uint8_t* MdbSession::loadPage(std::uint32_t page) {
    checkPage(page);
    if (!ownReads_) {
        if (mdb_read_pg(mdb_, page) != static_cast<ssize_t>(header_.pageSize)) damaged("a page that cannot be read");
        return mdb_->pg_buf;
    }
    // As libmdb's page read: the current page is not read again.
    if (mdb_->cur_pg == page) return mdb_->pg_buf;
    if (!readPages(page, 1, mdb_->pg_buf)) damaged("a page that cannot be read");
    // libmdb's own record of its current page, as its page read leaves it.
    mdb_->cur_pg = page;
    mdb_->cur_pos = 0;
    return mdb_->pg_buf;
}

void MdbSession::copyPage(std::uint32_t page, std::vector<std::uint8_t>& out) {
    checkPage(page);
    if (!ownReads_) {
        if (mdb_read_alt_pg(mdb_, page) != static_cast<ssize_t>(header_.pageSize)) damaged("a page that cannot be read");
        out.assign(mdb_->alt_pg_buf, mdb_->alt_pg_buf + header_.pageSize);
        return;
    }
    out.resize(header_.pageSize);
    if (!readPages(page, 1, out.data())) damaged("a page that cannot be read");
}

void MdbSession::visitPages(const std::vector<std::uint32_t>& pages,
                            const std::function<void(std::uint32_t, std::span<const std::uint8_t>)>& visit) {
    constexpr std::size_t kMostRun = 64;
    const std::size_t size = header_.pageSize;
    std::vector<std::uint8_t> run;
    for (std::size_t at = 0; at < pages.size();) {
        std::size_t count = 1;
        while (at + count < pages.size() && count < kMostRun && pages[at + count] == pages[at] + count) ++count;
        copyPages(pages[at], static_cast<std::uint32_t>(count), run);
        for (std::size_t i = 0; i < count; ++i)
            visit(pages[at + i], std::span<const std::uint8_t>(run.data() + i * size, size));
        at += count;
    }
}

void MdbSession::copyPages(std::uint32_t first, std::uint32_t count, std::vector<std::uint8_t>& out) {
    if (count == 0 || first == 0 || count > header_.pageCount || first > header_.pageCount - count)
        damaged("a page outside the file");
    out.resize(std::size_t{header_.pageSize} * count);
    if (ownReads_) {
        if (!readPages(first, count, out.data())) damaged("a page that cannot be read");
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        if (mdb_read_alt_pg(mdb_, first + i) != static_cast<ssize_t>(header_.pageSize)) damaged("a page that cannot be read");
        std::copy_n(mdb_->alt_pg_buf, header_.pageSize, out.begin() + static_cast<std::ptrdiff_t>(i * header_.pageSize));
    }
}

}  // namespace reader
