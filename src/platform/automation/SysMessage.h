#pragma once
// The system's own message text for a failure code, in the language of the
// locale's messages (Japanese in a Japanese locale, English otherwise). Like
// the system's, a text ends in a line break; the empty text means that the
// code has no message.

#include <string>

#include "platform/automation/Variant.h"

namespace platform {

std::string systemMessage(HRESULT code);

// Removes trailing characters with codes 0 to 32 and trailing full stops
// (0x2E), as the program does with every system text it shows.
std::string trimSystemText(std::string text);

}  // namespace platform
