#pragma once
// The character set converters the reader process uses. The C library loads
// each from a file the first time it is asked for, which the sandbox no
// longer allows, so they are loaded before it closes: UTF-16, the text of
// Access 2000 files, at the start; the code page of an Access 97 file when
// the request to open it names that code page. A reader that finds inside
// its sandbox an Access 97 file whose code page it has not loaded says so
// (CodePageNeeded), and the engine asks a new reader, naming that code page.

#include <cstdint>
#include <string>

namespace reader {

// Loads the converters of UTF-16 and keeps them for the life of the
// process; later calls do nothing.
void loadTextConverters();

// The code page that an Access 97 file's header names, as the reader takes
// it: itself when it is one of readerlink::format::kStoredCodePages, else
// the default (also for 0, no code page).
std::uint16_t storedCodePage(std::uint16_t codePage);

// Loads and keeps the converters of `codePage` (one storedCodePage gives).
void loadCodePageConverters(std::uint16_t codePage);

// From now on no converter is loaded (the sandbox is about to close):
// usableCodePage raises CodePageNeeded for a code page not loaded before.
// Until then (a reader in the program's own process), it loads them.
void fixTextConverters();

struct CodePageNeeded {
    std::uint16_t codePage;
};

// The iconv name ("CP" and its number) of the code page an Access 97 file's
// header names, once its converters are loaded (see fixTextConverters).
std::string usableCodePage(std::uint16_t codePage);

}  // namespace reader
