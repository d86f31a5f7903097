#pragma once
// libmdb from mdbtools, as the reader uses it. Only the reader's own files
// include this header; the engine objects never see libmdb.

// mdbtools.h includes glib.h and iconv.h inside its extern "C" block, which a
// C++ compiler rejects for glib's templates; including them first keeps them
// out of that block.
#include <glib.h>
#include <iconv.h>
#include <locale.h>

#include <mdbtools.h>

#include <cstdint>
#include <string>

#include "reader/DatabaseFile.h"

namespace reader::libmdb {

// Sets up what libmdb needs from outside the file before the sandbox
// closes (the descriptor that takes its warnings, see QuietStderr).
void prepare();

// libmdb's handle of the open file (of pages of `pageSize` bytes), reading
// it through its descriptor (libmdb itself would open the file by its
// path): its header as libmdb reads it, and every page it reads later. The
// file stays open, and is not closed by mdb_close. Null when libmdb does
// not take the file.
MdbHandle* openOnDescriptor(const DatabaseFile& file, std::uint32_t pageSize);

// libmdb reads its debugging options from MDBOPTS once per thread and then
// keeps them. This latches "no options" for the calling thread whatever the
// environment says, so that no dumps reach standard output or error.
void fixOptionsForThisThread();

// Replaces the text converters that mdb_open chose from MDBICONV and
// MDB_JET3_CHARSET with fixed ones: libmdb hands out names in UTF-8, read
// from text stored in `storedCharset` (an iconv name).
void fixTextConversion(MdbHandle* mdb, const std::string& storedCharset);

// While alive, whatever libmdb writes to standard error is thrown away.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace reader::libmdb
