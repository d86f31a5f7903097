#pragma once
// How text is stored in records and long values.

#include <cstdint>
#include <string_view>
#include <vector>

namespace mkmdb {

// Appends `text` as UTF-16LE.
void appendPlainText(std::vector<std::uint8_t>& out, std::u16string_view text);

// Appends `text` in the format's compressed form when that is possible and
// shorter, else as UTF-16LE. The compressed form starts with FF FE; each byte
// is then a character whose high byte is zero, until a 0x00 byte switches to
// two bytes a character, and the next 0x00 back. A character whose low byte is
// zero could not be told from a switch, so text holding one stays plain.
void appendStoredText(std::vector<std::uint8_t>& out, std::u16string_view text, bool compress);

}  // namespace mkmdb
