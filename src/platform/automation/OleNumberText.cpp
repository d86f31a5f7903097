#include "platform/automation/OleNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/automation/HResult.h"

namespace platform {

namespace {

void appendAscii(std::u16string& out, std::string_view ascii) {
    for (char c : ascii) out += static_cast<char16_t>(static_cast<unsigned char>(c));
}

void appendView(std::u16string& out, std::u16string_view text) { out.append(text); }

// Writes `digits` (the decimal digits of the magnitude) with `scale` of
// them after the separator, dropping trailing zeros of the fraction.
void scaledText(bool negative, std::string_view digits, unsigned scale, std::u16string_view separator, std::u16string& out) {
    std::string padded;
    if (digits.size() <= scale) {
        padded.assign(scale + 1 - digits.size(), '0');
        padded += digits;
        digits = padded;
    }
    std::string_view whole = digits.substr(0, digits.size() - scale);
    std::string_view fraction = digits.substr(digits.size() - scale);
    while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
    const bool zero = whole == "0" && fraction.empty();
    const bool minus = negative && !zero;
    const std::size_t separatorSize = fraction.empty() ? 0 : separator.size();
    // Sized once and written in place.
    out.resize(std::size_t{minus} + whole.size() + separatorSize + fraction.size());
    char16_t* p = out.data();
    if (minus) *p++ = u'-';
    for (char c : whole) *p++ = static_cast<char16_t>(c);
    if (!fraction.empty()) {
        p = std::copy(separator.begin(), separator.end(), p);
        for (char c : fraction) *p++ = static_cast<char16_t>(c);
    }
}

}  // namespace

std::u16string integerText(std::int64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::u16string out;
    appendAscii(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    return out;
}

std::u16string unsignedText(std::uint64_t value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::u16string out;
    appendAscii(out, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
    return out;
}

void currencyText(std::int64_t count, std::u16string_view separator, std::u16string& out) {
    const bool negative = count < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    scaledText(negative, std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)), 4, separator, out);
}

HRESULT decimalText(const Decimal& value, std::u16string_view separator, std::u16string& out) {
    if (value.scale > 28) return E_INVALIDARG;
    unsigned __int128 mantissa = (static_cast<unsigned __int128>(value.hi32) << 64) | value.lo64;
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + static_cast<int>(mantissa % 10));
        mantissa /= 10;
    } while (mantissa != 0);
    scaledText(value.negative, std::string_view(p, static_cast<std::size_t>(end - p)), value.scale, separator, out);
    return S_OK;
}

std::u16string realText(double value, int digits, std::u16string_view separator) {
    if (std::isnan(value)) return u"NAN";
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    std::u16string out;
    out.reserve(static_cast<std::size_t>(r.ptr - buf) + 1);
    for (const char* p = buf; p != r.ptr; ++p) {
        char c = *p;
        if (c == '.') {
            appendView(out, separator);
        } else {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

}  // namespace platform
