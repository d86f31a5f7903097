#include "PageFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace mkmdb {

namespace {
std::runtime_error ioError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}
}  // namespace

PageFile::PageFile(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) throw ioError("cannot create", path);
}

PageFile::~PageFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::uint32_t PageFile::allocate() {
    if (next_ >= 0x00FFFFFF) throw std::runtime_error("database file too large: " + path_);
    return next_++;
}

void PageFile::write(std::uint32_t page, const std::uint8_t* bytes) {
    if (page >= next_) throw std::logic_error("page written before it was allocated");
    const off_t offset = off_t(page) * off_t(format::PageSize);
    std::size_t done = 0;
    while (done < format::PageSize) {
        const ssize_t n = ::pwrite(fd_, bytes + done, format::PageSize - done, offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw ioError("cannot write", path_);
        }
        done += std::size_t(n);
    }
    ++written_;
}

void PageFile::close() {
    if (fd_ < 0) return;
    const bool complete = written_ >= next_;
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) throw ioError("cannot close", path_);
    if (!complete) throw std::logic_error("pages allocated but never written in " + path_);
}

}  // namespace mkmdb
