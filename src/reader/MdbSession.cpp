#include "reader/MdbSession.h"

#include <unistd.h>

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
        textFormat_.codePage = storedCodePage(mdb_->f->code_page);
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

// One read call per page, at its place in the file. An encrypted file's
// pages are read by libmdb (through its stream over the same descriptor),
// which decrypts them.
bool MdbSession::readPage(std::uint32_t page, std::uint8_t* out) const {
    const std::size_t size = header_.pageSize;
    const off_t at = static_cast<off_t>(page) * static_cast<off_t>(size);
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
    if (!readPage(page, mdb_->pg_buf)) damaged("a page that cannot be read");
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
    if (!readPage(page, out.data())) damaged("a page that cannot be read");
}

}  // namespace reader
