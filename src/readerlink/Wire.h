#pragma once
// The byte layout of the messages between the engine and its reader process:
// each message is a 32-bit little-endian length and that many bytes, which
// start with the message's kind. Numbers are little-endian; byte strings and
// texts carry their length first.

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace readerlink::wire {

// A message that does not hold together.
class WireError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Writer {
public:
    // Starts a message of this kind.
    explicit Writer(std::uint8_t kind);
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u32(std::uint32_t v);
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void bytes(std::span<const std::uint8_t> b);
    void text(const std::u16string& t);
    void text(const std::string& t);
    std::size_t size() const { return bytes_.size(); }
    std::uint8_t kind() const { return bytes_[4]; }  // after the length
    // Puts a number at a place written before (its four bytes, after the
    // kind).
    void patchU32(std::size_t at, std::uint32_t v);
    // The whole message with its length filled in.
    const std::vector<std::uint8_t>& finish();
    void clear(std::uint8_t kind);

private:
    std::vector<std::uint8_t> bytes_;
};

class Reader {
public:
    // `message` without its length.
    explicit Reader(std::span<const std::uint8_t> message) : bytes_(message) {}
    std::uint8_t kind() { return u8(); }
    std::uint8_t u8() { return take(1)[0]; }
    std::uint32_t u32() {
        auto b = take(4);
        if constexpr (std::endian::native == std::endian::little) {
            std::uint32_t v;
            std::memcpy(&v, b.data(), 4);
            return v;
        }
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::span<const std::uint8_t> bytes();
    std::u16string text16();
    std::string text8();
    bool atEnd() const { return at_ == bytes_.size(); }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    std::span<const std::uint8_t> take(std::size_t n) {
        if (n > left()) throw WireError("a message shorter than its contents");
        auto out = bytes_.subspan(at_, n);
        at_ += n;
        return out;
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace readerlink::wire
