#pragma once
// How the engine opens a database file: through a reader process that may
// read the file and change nothing (the program's way), or through an opener
// put in place by tests of the reader itself, fuzzing and benchmarks, which
// read in their own process (reader::openReader). The programs never put one
// in place, so they do not link the reader.

#include <memory>
#include <string>
#include <string_view>

#include "readerlink/Reader.h"

namespace readerclient {

using namespace readerlink;

// Opens the file at `path` with its database password (empty for none).
using ReaderOpener = std::unique_ptr<Reader> (*)(const std::string& path, std::u16string_view password);

// nullptr (the default) means the reader process.
void setReaderOpener(ReaderOpener opener);
ReaderOpener readerOpener();

std::unique_ptr<Reader> openReaderAsConfigured(const std::string& path, const std::u16string& password = {});

}  // namespace readerclient
