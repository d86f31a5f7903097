#include "jet/MdbSession.h"

#include <cstring>


namespace jet {

MdbSession::MdbSession(const std::string& path, const FileHeader& header) : path_(path), header_(header) {
    libmdb::fixOptionsForThisThread();
    {
        libmdb::QuietStderr quiet;
        mdb_ = mdb_open(path.c_str(), MDB_NOFLAGS);
    }
    if (mdb_ == nullptr) throw ReadError(ReadFailure::NotADatabase, path + ": libmdb cannot open it");
    const bool libmdbJet3 = mdb_->f->jet_version == MDB_VER_JET3;
    if (libmdbJet3 != header.jet3 || mdb_->fmt->pg_size != static_cast<ssize_t>(header.pageSize)) {
        mdb_close(mdb_);
        throw ReadError(ReadFailure::NotADatabase, path + ": unexpected page size");
    }
    std::string stored = "UTF-16LE";
    if (header.jet3) {
        textFormat_.unicode = false;
        // The header names the code page; one iconv does not know is taken
        // for the most common one.
        const std::uint16_t codePage = mdb_->f->code_page;
        textFormat_.codePage = codePage != 0 ? "CP" + std::to_string(codePage) : "CP1252";
        iconv_t probe = iconv_open("UTF-8", textFormat_.codePage.c_str());
        if (probe == reinterpret_cast<iconv_t>(-1)) {
            textFormat_.codePage = "CP1252";
        } else {
            iconv_close(probe);
        }
        stored = textFormat_.codePage;
    }
    libmdb::fixTextConversion(mdb_, stored);
}

MdbSession::~MdbSession() { mdb_close(mdb_); }

void MdbSession::damaged(const char* what) const { throw ReadError(ReadFailure::Damaged, path_ + ": " + what); }

void MdbSession::checkPage(std::uint32_t page) const {
    if (page == 0 || page >= header_.pageCount) damaged("a page outside the file");
}

const std::uint8_t* MdbSession::loadPage(std::uint32_t page) {
    checkPage(page);
    if (mdb_read_pg(mdb_, page) != static_cast<ssize_t>(header_.pageSize)) damaged("a page that cannot be read");
    return mdb_->pg_buf;
}

void MdbSession::copyPage(std::uint32_t page, std::vector<std::uint8_t>& out) {
    checkPage(page);
    if (mdb_read_alt_pg(mdb_, page) != static_cast<ssize_t>(header_.pageSize)) damaged("a page that cannot be read");
    out.assign(mdb_->alt_pg_buf, mdb_->alt_pg_buf + header_.pageSize);
}

}  // namespace jet
