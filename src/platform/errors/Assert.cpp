#include "platform/errors/Assert.h"

#include <cstdio>
#include <string>

#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"

namespace platform {

void assertionFailed(const char* fileName, int lineNumber) {
    const std::string& format = T("%s (%s, %d 行)");
    const char* text = T("アサート失敗").c_str();
    const int length = std::snprintf(nullptr, 0, format.c_str(), text, fileName, lineNumber);
    std::string message(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::snprintf(message.data(), message.size() + 1, format.c_str(), text, fileName, lineNumber);
    throw EAssertionFailed(message);
}

}  // namespace platform
