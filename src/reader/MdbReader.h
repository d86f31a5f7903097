#pragma once
// The reader of a database file in this process, over libmdb and the
// project's own page decoding. The reader process serves the engine with it;
// tests of the reader itself and fuzzing use it directly.

#include <memory>
#include <string>
#include <string_view>

#include "reader/DatabaseFile.h"
#include "readerlink/Reader.h"

namespace reader {

using namespace readerlink;
// Opens a database file read-only (nothing is written to it or beside it),
// one with a database password only when `password` is that password.
// Fails with ReadError.
std::unique_ptr<readerlink::Reader> openReader(const std::string& path, std::u16string_view password = {});
// The same on a file already open (openDatabaseFile): the first read of it
// is made here.
std::unique_ptr<readerlink::Reader> openReader(DatabaseFile file, std::u16string_view password = {});

}  // namespace reader
