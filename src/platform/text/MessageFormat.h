#pragma once
// Messages: filling a message's places, and the text an error shows.

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Fills the message's "%s" (and "%p") places in order with the given texts.
// The texts are taken as they are: a "%" inside them is not a place.
std::string formatMessage(std::string_view format, std::initializer_list<std::string_view> inserts);

// The text the error display shows for a message: a "." is added when the
// message is not empty and its last character is above ".".
std::string errorDisplayText(const std::string& message);

}  // namespace platform
