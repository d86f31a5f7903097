#pragma once
// The RC4 stream cipher, which masks part of the header page.

#include <cstddef>
#include <cstdint>
#include <span>

namespace mkmdb {

// XORs `data` with the RC4 key stream of `key` (applying it twice restores it).
void rc4Apply(std::span<const std::uint8_t> key, std::span<std::uint8_t> data);

}  // namespace mkmdb
