#include "cli/PasswordInput.h"

#include <unistd.h>

#include <cerrno>

namespace cli {

namespace {
// A database password has at most 20 characters; in any code page that is
// far fewer bytes.
constexpr std::size_t kLongestLine = 256;
}  // namespace

std::string readPasswordLine(int fd) {
    // Byte by byte, so that nothing after the line is taken from the input.
    std::string line;
    char c = 0;
    while (line.size() < kLongestLine) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
        line += c;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string passwordConnectText(const std::string& password) { return ";PWD=" + password; }

}  // namespace cli
