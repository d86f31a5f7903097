#pragma once
// Fills a message's "%s" (and "%p") places in order with the given texts.
// The texts are taken as they are: a "%" inside them is not a place.

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

std::string formatMessage(std::string_view format, std::initializer_list<std::string_view> inserts);

}  // namespace platform
