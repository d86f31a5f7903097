#pragma once
// The database file's header page: what kind of file it is. Checked before
// libmdb sees the file, so that libmdb only ever opens a readable database
// file of a format it knows.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "reader/DatabaseFile.h"

namespace reader {

struct FileHeader {
    bool jet3 = false;           // Access 97 format (2 KB pages); otherwise 4 KB pages
    std::uint32_t pageSize = 0;
    std::uint32_t pageCount = 0;
};

// Checks that the open file holds a database of a known format, without a
// database password or, for an Access 2000 file, with `password` as its
// database password. Fails with ReadError (NotADatabase; PasswordProtected
// for a password that is not the database's; the password itself is never
// part of an error).
FileHeader probeDatabaseFile(const DatabaseFile& file, std::u16string_view password = {});

// How long the header page's masked area is (it starts at
// format::kHeaderMaskOffset, see readerlink/JetFormat.h).
std::size_t headerMaskLength(bool jet3);
// Masks or unmasks (the same operation) the header page in place; `page`
// holds at least the page's first format::kHeaderMaskOffset +
// headerMaskLength bytes.
void toggleHeaderMask(std::span<std::uint8_t> page, bool jet3);
// Whether an unmasked header page carries a database password.
bool hasDatabasePassword(std::span<const std::uint8_t> unmaskedPage, bool jet3);
// Whether `password` is the database password of an unmasked Access 2000
// header page (case counts, as it does for the product). An Access 97
// password is never taken.
bool isDatabasePassword(std::span<const std::uint8_t> unmaskedPage, bool jet3, std::u16string_view password);

}  // namespace reader
