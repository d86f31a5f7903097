#pragma once
// The RC4 stream cipher, with which the file format masks its header page.

#include <cstdint>
#include <span>

namespace reader {

// XORs `data` with the RC4 key stream of `key` (masking and unmasking are
// the same operation).
void rc4Apply(std::span<const std::uint8_t> key, std::span<std::uint8_t> data);

}  // namespace reader
