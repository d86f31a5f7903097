#include "Rc4.h"

#include <array>
#include <utility>

namespace mkmdb {

void rc4Apply(std::span<const std::uint8_t> key, std::span<std::uint8_t> data) {
    std::array<std::uint8_t, 256> s;
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::uint8_t(i);
    std::uint8_t j = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        j = std::uint8_t(j + s[i] + key[i % key.size()]);
        std::swap(s[i], s[j]);
    }
    std::uint8_t x = 0, y = 0;
    for (auto& byte : data) {
        x = std::uint8_t(x + 1);
        y = std::uint8_t(y + s[x]);
        std::swap(s[x], s[y]);
        byte ^= s[std::uint8_t(s[x] + s[y])];
    }
}

}  // namespace mkmdb
