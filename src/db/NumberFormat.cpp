#include "db/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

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

// The digits and exponent of "d[.ddd]e[+-]x..." (at most 20 digits).
bool readScientific(const char* begin, const char* end, Digits& x) {
    const char* p = begin;
    x.count = 0;
    while (p != end && *p != 'e') {
        if (*p != '.') {
            if (x.count == static_cast<int>(sizeof x.d)) return false;
            x.d[x.count++] = *p;
        }
        ++p;
    }
    if (p == end) return false;
    ++p;
    const bool negativeExponent = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    int exponent = 0;
    std::from_chars(p, end, exponent);
    x.exponent = (negativeExponent ? -exponent : exponent) + 1;
    return x.count > 0;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The digits of a value that is a decimal of at most 15 digits, found as
// the first n / 10^k (k up to 22, each power exact) that reads back as the
// value. A normal value is within half its last binary place of such a
// decimal, under a ninth of a unit in its 15th digit; so rounding the value
// to 18 digits and those to 15 gives the decimal's own digits. False for
// other values (and for subnormal ones, whose last place is coarser).
bool shortDecimal(double magnitude, Digits& x) {
    if (!(magnitude >= std::numeric_limits<double>::min() && magnitude < 1e15)) return false;
    for (int k = 0; k <= 22; ++k) {
        const double scaled = magnitude * kPowersOfTen[k];
        if (scaled >= 1e15) return false;
        const auto whole = static_cast<double>(static_cast<std::int64_t>(scaled + 0.5));
        // Close enough to be worth the exact test.
        if (whole < 1 || std::fabs(scaled - whole) > scaled * 0x1p-50) continue;
        if (whole / kPowersOfTen[k] != magnitude) continue;
        const auto end = std::to_chars(x.d, x.d + sizeof x.d, static_cast<std::uint64_t>(whole)).ptr;
        x.count = static_cast<int>(end - x.d);
        x.exponent = x.count - k;
        return true;
    }
    return false;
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
    const double magnitude = std::fabs(value);
    Digits x;
    if (shortDecimal(magnitude, x)) {
        dropTrailingZeros(x);
        appendLayout(out, value < 0, x, separator);
        return;
    }
    char buf[32];
    // 18 significant digits first, then the first 15 of those.
    const auto result = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    readScientific(buf, result.ptr, x);
    cutToShownDigits(x);
    dropTrailingZeros(x);
    appendLayout(out, value < 0, x, separator);
}

}  // namespace db
