#include "db/NumberFormat.h"

#include <cmath>
#include <cstring>

namespace db {

namespace {

constexpr int kShownDigits = 15;

// A magnitude as 0.d1d2...dn x 10^exponent, d1 not zero.
struct Digits {
    char d[20];
    int count;
    int exponent;
};

// Keeps the first 15 digits; a 16th digit of 5 or more rounds them up.
void cutToShownDigits(Digits& x) {
    if (x.count <= kShownDigits) return;
    const bool up = x.d[kShownDigits] >= '5';
    x.count = kShownDigits;
    if (!up) return;
    int i = kShownDigits - 1;
    while (i >= 0 && x.d[i] == '9') x.d[i--] = '0';
    if (i >= 0) {
        ++x.d[i];
    } else {
        x.d[0] = '1';
        x.count = 1;
        ++x.exponent;
    }
}

void dropTrailingZeros(Digits& x) {
    while (x.count > 1 && x.d[x.count - 1] == '0') --x.count;
}

void appendLayout(std::string& out, bool negative, const Digits& x, char separator) {
    char buf[48];
    char* p = buf;
    const int n = x.count;
    const int e = x.exponent;
    if (negative) *p++ = '-';
    if (e > kShownDigits || e < -3) {
        *p++ = x.d[0];
        if (n > 1) {
            *p++ = separator;
            std::memcpy(p, x.d + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        *p++ = 'E';
        p = std::to_chars(p, buf + sizeof buf, e - 1).ptr;
    } else if (e >= 1) {
        for (int i = 0; i < e; ++i) *p++ = i < n ? x.d[i] : '0';
        if (n > e) {
            *p++ = separator;
            std::memcpy(p, x.d + e, static_cast<std::size_t>(n - e));
            p += n - e;
        }
    } else {
        *p++ = '0';
        *p++ = separator;
        for (int i = 0; i < -e; ++i) *p++ = '0';
        std::memcpy(p, x.d, static_cast<std::size_t>(n));
        p += n;
    }
    out.append(buf, p);
}

}  // namespace

void appendGeneralNumber(std::string& out, double value, char separator) {
    if (value == 0) {
        out += '0';
        return;
    }
    if (std::isnan(value)) {
        out += "NAN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-INF" : "INF";
        return;
    }
    // 18 significant digits: d.ddddddddddddddddde[+-]x...
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 17);
    Digits x;
    x.d[0] = buf[0];
    std::memcpy(x.d + 1, buf + 2, 17);
    x.count = 18;
    const char* exponentText = buf + 20;  // the sign after the "e"
    const bool negativeExponent = *exponentText == '-';
    int exponent = 0;
    std::from_chars(exponentText + 1, result.ptr, exponent);
    x.exponent = (negativeExponent ? -exponent : exponent) + 1;
    cutToShownDigits(x);
    dropTrailingZeros(x);
    appendLayout(out, value < 0, x, separator);
}

void appendGeneralCurrency(std::string& out, std::int64_t count, char separator) {
    if (count == 0) {
        out += '0';
        return;
    }
    const bool negative = count < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    Digits x;
    const auto result = std::to_chars(x.d, x.d + sizeof x.d, magnitude);
    x.count = static_cast<int>(result.ptr - x.d);
    x.exponent = x.count - 4;
    cutToShownDigits(x);
    dropTrailingZeros(x);
    appendLayout(out, negative, x, separator);
}

}  // namespace db
