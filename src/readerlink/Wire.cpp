#include "readerlink/Wire.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace readerlink::wire {

Writer::Writer(std::uint8_t kind) { clear(kind); }

void Writer::clear(std::uint8_t kind) {
    bytes_.assign(4, 0);
    bytes_.push_back(kind);
}

void Writer::u32(std::uint32_t v) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 4);
    patchU32(at, v);
}

void Writer::patchU32(std::size_t at, std::uint32_t v) {
    assert(at >= 5 && at + 4 <= bytes_.size());
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(bytes_.data() + at, &v, 4);
    } else {
        for (std::size_t i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

void Writer::bytes(std::span<const std::uint8_t> b) {
    u32(static_cast<std::uint32_t>(b.size()));
    bytes_.insert(bytes_.end(), b.begin(), b.end());
}

void Writer::text(const std::u16string& t) {
    u32(static_cast<std::uint32_t>(t.size()));
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 2 * t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        bytes_[at + 2 * i] = static_cast<std::uint8_t>(t[i]);
        bytes_[at + 2 * i + 1] = static_cast<std::uint8_t>(t[i] >> 8);
    }
}

void Writer::text(const std::string& t) {
    bytes(std::span(reinterpret_cast<const std::uint8_t*>(t.data()), t.size()));
}

const std::vector<std::uint8_t>& Writer::finish() {
    const auto length = static_cast<std::uint32_t>(bytes_.size() - 4);
    for (int i = 0; i < 4; ++i) bytes_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    return bytes_;
}

std::span<const std::uint8_t> Reader::bytes() { return take(u32()); }

std::u16string Reader::text16() {
    const std::uint32_t count = u32();
    if (count > left() / 2) throw WireError("a text longer than its message");
    auto b = take(2 * std::size_t{count});
    std::u16string out(count, u'\0');
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<char16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    return out;
}

std::string Reader::text8() {
    auto b = bytes();
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

}  // namespace readerlink::wire
