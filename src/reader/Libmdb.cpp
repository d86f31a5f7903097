#include "reader/Libmdb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "readerlink/JetFormat.h"

namespace reader::libmdb {

namespace {

std::mutex g_environmentMutex;

// The null device, opened once and kept: the reader process may open
// nothing once it has started reading.
int nullDevice() {
    static const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
}

// libmdb's stream over the open file: reads at a position kept here, and
// an end at the size the file had when it was opened, so that no call but
// the reads themselves reaches the system. Its buffer is a page: a page
// read is one read of the file.
struct DescriptorStream {
    int fd;
    off64_t size;
    off64_t at = 0;
    std::vector<char> buffer;
};

ssize_t readStream(void* cookie, char* buffer, std::size_t size) {
    auto* stream = static_cast<DescriptorStream*>(cookie);
    for (;;) {
        const ssize_t n = pread(stream->fd, buffer, size, stream->at);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) stream->at += n;
        return n;
    }
}

int seekStream(void* cookie, off64_t* offset, int whence) {
    auto* stream = static_cast<DescriptorStream*>(cookie);
    const off64_t from = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? stream->at : stream->size;
    if (*offset < -from) return -1;
    stream->at = from + *offset;
    *offset = stream->at;
    return 0;
}

int closeStream(void* cookie) {
    delete static_cast<DescriptorStream*>(cookie);
    return 0;
}

}  // namespace

// Whether standard error is the null device already (as in the reader
// process, which its parent starts so): then there is nothing to quiet.
bool stderrGoesNowhere() {
    static const bool nowhere = [] {
        struct stat err {}, null {};
        return nullDevice() >= 0 && fstat(STDERR_FILENO, &err) == 0 && fstat(nullDevice(), &null) == 0 &&
               S_ISCHR(err.st_mode) && err.st_rdev == null.st_rdev;
    }();
    return nowhere;
}

void prepare() {
    nullDevice();
    stderrGoesNowhere();
    fixOptionsForThisThread();
}

MdbHandle* openOnDescriptor(const DatabaseFile& file, std::uint32_t pageSize) {
    // libmdb takes its header from a copy of the file's first bytes (what
    // it reads of page 0 before it knows the page size), then reads
    // through the stream over the descriptor.
    std::vector<char> header(readerlink::format::kPageSizeJet3);
    const ssize_t got = pread(file.descriptor(), header.data(), header.size(), 0);
    if (got <= 0) return nullptr;
    MdbHandle* mdb = mdb_open_buffer(header.data(), static_cast<std::size_t>(got), MDB_NOFLAGS);
    if (mdb == nullptr) return nullptr;
    auto* cookie =
        new DescriptorStream{file.descriptor(), static_cast<off64_t>(file.size()), 0, std::vector<char>(pageSize)};
    FILE* stream = fopencookie(cookie, "r", {readStream, nullptr, seekStream, closeStream});
    if (stream == nullptr) {
        delete cookie;
        mdb_close(mdb);
        return nullptr;
    }
    std::setvbuf(stream, cookie->buffer.data(), _IOFBF, cookie->buffer.size());
    std::fclose(mdb->f->stream);
    mdb->f->stream = stream;
    return mdb;
}

void fixOptionsForThisThread() {
    thread_local bool fixed = false;
    if (fixed) return;
    std::lock_guard lock(g_environmentMutex);
    // libmdb splits the variable's text in place while it parses it; hide it
    // for the one call that reads it, then put back what the user had.
    std::optional<std::string> saved;
    if (const char* value = std::getenv("MDBOPTS")) saved = value;
    if (saved) unsetenv("MDBOPTS");
    mdb_get_option(0);
    if (saved) setenv("MDBOPTS", saved->c_str(), 1);
    fixed = true;
}

void fixTextConversion(MdbHandle* mdb, const std::string& storedCharset) {
    mdb_iconv_close(mdb);
    mdb->iconv_in = iconv_open("UTF-8", storedCharset.c_str());
    mdb->iconv_out = iconv_open(storedCharset.c_str(), "UTF-8");
}

QuietStderr::QuietStderr() {
    if (stderrGoesNowhere()) return;
    const int devNull = nullDevice();
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    if (saved_ >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
}

QuietStderr::~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
}

}  // namespace reader::libmdb
