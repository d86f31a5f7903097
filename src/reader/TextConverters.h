#pragma once
// The character set converters the reader process uses. The C library loads
// each from a file the first time it is asked for, which the sandbox no
// longer allows, so they are loaded before it closes: UTF-16, the text of
// Access 2000 files, and the Windows code pages an Access 97 file can name
// for its text.

#include <cstdint>
#include <string>

namespace reader {

// Loads them and keeps them loaded for the life of the process; later calls
// do nothing.
void loadTextConverters();

// The iconv name of the code page that an Access 97 file's header names:
// "CP" and its number when it is one of those loaded, else "CP1252" (also
// for 0, no code page).
std::string storedCodePage(std::uint16_t codePage);

}  // namespace reader
