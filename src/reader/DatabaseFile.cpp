#include "reader/DatabaseFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "readerlink/Reader.h"

namespace reader {

using readerlink::ReadError;
using readerlink::ReadFailure;

namespace {

[[noreturn]] void fail(ReadFailure failure, const std::string& path, const char* why) {
    throw ReadError(failure, path + ": " + why);
}

}  // namespace

DatabaseFile::~DatabaseFile() {
    if (fd_ >= 0) close(fd_);
}

DatabaseFile::DatabaseFile(DatabaseFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}

DatabaseFile& DatabaseFile::operator=(DatabaseFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        path_ = std::move(other.path_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
    }
    return *this;
}

DatabaseFile openDatabaseFile(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == EACCES) fail(ReadFailure::NoPermission, path, "no access");
        fail(ReadFailure::NotFound, path, std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) fail(ReadFailure::Folder, path, "a folder");
    if (!S_ISREG(info.st_mode)) fail(ReadFailure::NotADatabase, path, "not a regular file");

    // Not blocking: what is at the path may have become a pipe meanwhile.
    DatabaseFile file;
    file.path_ = path;
    file.fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file.fd_ < 0) {
        if (errno == EACCES || errno == EPERM) fail(ReadFailure::NoPermission, path, "no read permission");
        if (errno == ENOENT) fail(ReadFailure::NotFound, path, "vanished");
        fail(ReadFailure::NotADatabase, path, std::strerror(errno));
    }
    if (fstat(file.fd_, &info) != 0 || !S_ISREG(info.st_mode))
        fail(ReadFailure::NotADatabase, path, "not a regular file");
    file.size_ = static_cast<std::uint64_t>(info.st_size);
    return file;
}

}  // namespace reader
