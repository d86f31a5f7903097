#include "platform/text/MessageFormat.h"

namespace platform {

std::string formatMessage(std::string_view format, std::initializer_list<std::string_view> inserts) {
    std::string text;
    auto next = inserts.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        const bool place = format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'p');
        if (place && next != inserts.end()) {
            text += *next++;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

std::string errorDisplayText(const std::string& message) {
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace platform
