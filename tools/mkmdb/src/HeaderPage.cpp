#include "HeaderPage.h"

#include "Rc4.h"

#include <cstring>
#include <stdexcept>

namespace mkmdb {

namespace {
// The masked area starts at 0x18 and is 128 bytes long; its RC4 key is fixed.
constexpr std::size_t MaskedStart = 0x18;
constexpr std::size_t MaskedSize = 128;
constexpr std::uint32_t MaskKey = 0x6b39dac7;

constexpr std::size_t CodePageOffset = 0x3c;
constexpr std::size_t DatabaseKeyOffset = 0x3e;  // zero: pages are not encrypted
constexpr std::size_t PasswordOffset = 0x42;
constexpr std::size_t PasswordSize = 40;  // 20 UTF-16 code units
constexpr std::size_t SortOrderOffset = 0x6e;
constexpr std::size_t CreatedDateOffset = 0x72;

constexpr std::uint16_t CodePageWestern = 1252;
constexpr std::uint32_t SortGeneral = 0x0409;
}  // namespace

std::array<std::uint8_t, format::PageSize> headerPage(double createdDate, const std::u16string& password) {
    using namespace format;
    if (password.size() * 2 > PasswordSize)
        throw std::invalid_argument("a database password has at most 20 characters");

    std::array<std::uint8_t, PageSize> page{};
    std::uint8_t* p = page.data();
    put32(p, 0x00000100);
    std::memcpy(p + 4, "Standard Jet DB", 15);
    put32(p + 0x14, 1);  // Jet 4

    // Fields of the masked area, before masking. The leading words are what
    // the product writes in every file.
    for (std::uint32_t i = 0; i < 6; ++i) put32(p + MaskedStart + 4 * i, i == 0 ? 0x100 : i == 1 ? 0x101 : i);
    put16(p + CodePageOffset, CodePageWestern);
    put32(p + DatabaseKeyOffset, 0);
    put32(p + SortOrderOffset, SortGeneral);
    putDouble(p + CreatedDateOffset, createdDate);

    // The password bytes are XORed with the creation date's whole days, as a
    // 32-bit little-endian word repeated; no password leaves the mask itself.
    std::uint8_t mask[4];
    put32(mask, std::uint32_t(std::int32_t(createdDate)));
    for (std::size_t i = 0; i < PasswordSize; ++i) {
        const std::size_t unit = i / 2;
        const char16_t c = unit < password.size() ? password[unit] : u'\0';
        const std::uint8_t plain = std::uint8_t(i % 2 == 0 ? c : c >> 8);
        p[PasswordOffset + i] = plain ^ mask[i % 4];
    }

    std::uint8_t key[4];
    put32(key, MaskKey);
    rc4Apply(key, std::span(p + MaskedStart, MaskedSize));
    return page;
}

}  // namespace mkmdb
