#include "reader/FileHeader.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "reader/Rc4.h"
#include "readerlink/JetFormat.h"
#include "readerlink/Reader.h"

namespace reader {

using namespace readerlink;

namespace {

using namespace format;

bool hasKnownSignature(const std::vector<std::uint8_t>& page) {
    return page.size() >= kSignatureLength && (std::memcmp(page.data(), kJetSignature, kSignatureLength) == 0 ||
                                               std::memcmp(page.data(), kAceSignature, kSignatureLength) == 0);
}

[[noreturn]] void fail(ReadFailure failure, const std::string& path, const char* why) {
    throw ReadError(failure, path + ": " + why);
}

}  // namespace

std::size_t headerMaskLength(bool jet3) { return jet3 ? kHeaderMaskLengthJet3 : kHeaderMaskLengthJet4; }

void toggleHeaderMask(std::span<std::uint8_t> page, bool jet3) {
    assert(page.size() >= kHeaderMaskOffset + headerMaskLength(jet3));
    rc4Apply(kHeaderMaskKey, page.subspan(kHeaderMaskOffset, headerMaskLength(jet3)));
}

namespace {

// Access 97 keeps up to 20 password bytes as they are; later formats keep
// 20 UTF-16 code units (40 bytes) further masked with the file's creation
// date: its whole days as a 32-bit little-endian word, repeated.
std::size_t passwordLength(bool jet3) { return jet3 ? kPasswordLengthJet3 : kPasswordLengthJet4; }

// The password and the creation date lie within the masked area, which the
// caller's page holds (probeDatabaseFile checks that the file has it).
static_assert(kPasswordOffset + kPasswordLengthJet4 <= kHeaderMaskOffset + kHeaderMaskLengthJet4 &&
              kCreationDateOffset + 8 <= kHeaderMaskOffset + kHeaderMaskLengthJet4);

std::uint8_t passwordByte(std::span<const std::uint8_t> page, bool jet3, std::size_t i) {
    assert(i < passwordLength(jet3) && page.size() >= kCreationDateOffset + 8);
    std::uint8_t mask[4] = {0, 0, 0, 0};
    if (!jet3) {
        double created = 0;
        std::memcpy(&created, page.data() + kCreationDateOffset, sizeof created);
        std::int32_t days = 0;
        if (std::isfinite(created) && created > -2147483648.0 && created < 2147483648.0)
            days = static_cast<std::int32_t>(created);
        const auto bits = static_cast<std::uint32_t>(days);
        for (int k = 0; k < 4; ++k) mask[k] = static_cast<std::uint8_t>(bits >> (8 * k));
    }
    return page[kPasswordOffset + i] ^ mask[i % 4];
}

}  // namespace

bool hasDatabasePassword(std::span<const std::uint8_t> page, bool jet3) {
    for (std::size_t i = 0; i < passwordLength(jet3); ++i)
        if (passwordByte(page, jet3, i) != 0) return true;
    return false;
}

bool isDatabasePassword(std::span<const std::uint8_t> page, bool jet3, std::u16string_view password) {
    const std::size_t units = passwordLength(jet3) / 2;
    if (jet3 || password.empty() || password.size() > units || password.find(u'\0') != std::u16string_view::npos)
        return false;
    // Every byte is compared, so that the time taken tells nothing.
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < units; ++i) {
        const char16_t unit = i < password.size() ? password[i] : u'\0';
        difference |= static_cast<std::uint8_t>(passwordByte(page, jet3, 2 * i) ^ static_cast<std::uint8_t>(unit));
        difference |= static_cast<std::uint8_t>(passwordByte(page, jet3, 2 * i + 1) ^ static_cast<std::uint8_t>(unit >> 8));
    }
    return difference == 0;
}

FileHeader probeDatabaseFile(const DatabaseFile& file, std::u16string_view password) {
    const std::string& path = file.path();
    // The header as far as the smaller page size: all that is read of it.
    std::vector<std::uint8_t> page(kPageSizeJet3);
    ssize_t got = pread(file.descriptor(), page.data(), page.size(), 0);
    if (got < 0) fail(ReadFailure::NotADatabase, path, std::strerror(errno));
    page.resize(static_cast<std::size_t>(got));
    if (!hasKnownSignature(page) || page.size() < kCreationDateOffset + 8)
        fail(ReadFailure::NotADatabase, path, "no database signature");

    FileHeader header;
    const std::uint8_t version = page[kVersionOffset];
    if (version > kLastVersion) fail(ReadFailure::NotADatabase, path, "unknown format version");
    header.jet3 = version == kVersionJet3;
    header.pageSize = header.jet3 ? kPageSizeJet3 : kPageSizeJet4;
    // A database file is whole pages: the header page, the page usage map and
    // the catalogue's definition at least.
    const std::uint64_t size = file.size();
    if (size % header.pageSize != 0 || size / header.pageSize < 3 || size / header.pageSize > 0xFFFFFF)
        fail(ReadFailure::NotADatabase, path, "not whole pages");
    header.pageCount = static_cast<std::uint32_t>(size / header.pageSize);
    // The second page starts with a page type. This tells a file whose
    // version byte names the other page size (a damaged header) from a
    // database, before its header is read for a password.
    std::uint8_t secondPageType = 0;
    if (pread(file.descriptor(), &secondPageType, 1, header.pageSize) != 1 || secondPageType < kFirstPageType ||
        secondPageType > kLastPageType)
        fail(ReadFailure::NotADatabase, path, "no page where the version puts the second page");

    toggleHeaderMask(page, header.jet3);
    if (hasDatabasePassword(page, header.jet3) && !isDatabasePassword(page, header.jet3, password))
        fail(ReadFailure::PasswordProtected, path, password.empty() ? "database password" : "not the database password");
    return header;
}

}  // namespace reader
