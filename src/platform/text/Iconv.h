#pragma once
// Conversions between encodings through iconv in which a character that the
// target cannot hold (or the source does not define) becomes a replacement
// text and the conversion goes on after it, as the code page conversions
// and the output encodings need.

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// An iconv converter, closed with the object.
struct Iconv {
    iconv_t cd;
    Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

// What the source of a conversion is, so that a sequence the target cannot
// hold is stepped over as one character.
enum class Source { Utf16LE, Utf8, Bytes };

// Writes what returns a stateful target to its initial state to
// out[used...], growing `out`.
void shiftBack(iconv_t cd, std::string& out, std::size_t& used);

// Appends `in` converted with `cd` to `out`. A sequence the target cannot
// hold (or the source does not define) becomes `replacement`, written in the
// target's initial state, and conversion goes on after that one character.
// Returns the number of replacements.
std::size_t convertAppend(iconv_t cd, std::string_view in, Source source, std::string_view replacement,
                          std::string& out);

// Converts with iconv, "replacement" for what the target cannot hold; the
// text unchanged when iconv does not know the pair.
std::string convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    Source source);

}  // namespace platform
