#include "platform/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/MessageFormat.h"
#include "platform/SysMessage.h"

namespace platform {

namespace {

[[noreturn]] void cannotCreate(const std::string& path, int error) {
    throw EFCreateError(formatMessage(T("ファイル \"%s\" を作成できません。%s"), {path, systemErrorText(error)}));
}

[[noreturn]] void writeFailed() { throw EWriteError(T("ストリームへの書き込みエラー")); }

}  // namespace

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string systemErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may not be in the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return trimSystemText(text != nullptr ? std::string(text) : std::string());
}

OutputFile OutputFile::create(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        cannotCreate(path, EACCES);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) cannotCreate(path, errno);
    return OutputFile(fd, path, true);
}

OutputFile OutputFile::standardOutput() { return OutputFile(STDOUT_FILENO, std::string(), false); }

OutputFile::OutputFile(OutputFile&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)), owned_(other.owned_) {
    other.fd_ = -1;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0 && owned_) ::close(fd_);
}

void OutputFile::write(std::string_view bytes) {
    // A write that takes only part of the bytes is continued; one that takes
    // nothing, or fails, is the write error.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) writeFailed();
        done += static_cast<std::size_t>(n);
    }
}

void OutputFile::close() {
    const int fd = fd_;
    fd_ = -1;
    if (owned_ && fd >= 0 && ::close(fd) != 0) writeFailed();
}

void OutputFile::discard() {
    if (fd_ < 0 || !owned_) return;
    // Only a regular file is removed: never a device such as /dev/full.
    struct stat st {};
    const bool regular = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd_);
    fd_ = -1;
    if (regular) ::unlink(path_.c_str());
}

void writeWholeFile(const std::string& path, std::string_view text) {
    // On a failure the file stays with whatever was written, closed.
    OutputFile file = OutputFile::create(path);
    file.write(text);
    file.close();
}

}  // namespace platform
