#include "platform/FileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/SysMessage.h"

namespace platform {

namespace {

[[noreturn]] void cannotCreate(const std::string& path, int error) {
    const std::string format = T("ファイル \"%s\" を作成できません。%s");
    std::string message;
    const std::string inserts[] = {path, systemErrorText(error)};
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next < 2) {
            message += inserts[next++];
            ++i;
        } else {
            message += format[i];
        }
    }
    throw EFCreateError(message);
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

void writeWholeFile(const std::string& path, std::string_view text) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        cannotCreate(path, EACCES);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) cannotCreate(path, errno);
    // The whole text goes in one write where the system takes it at once;
    // a write that takes less is continued, one that takes nothing fails.
    std::size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) writeFailed();
}

}  // namespace platform
