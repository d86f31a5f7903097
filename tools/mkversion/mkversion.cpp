// Writes the program's version-information block for a version number:
//   mkversion 1.0.0.0 out.bin
// The build runs it with the project's version and puts the block into the
// program file.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/version/VersionBlock.h"

namespace {

using platform::version::VersionInfo;

// "1.2.3.4" into its four parts; missing parts are 0.
bool parseVersion(const std::string& text, unsigned (&parts)[4]) {
    // Start of the next part. It passes the end of the text once the last part is read: "1.2"
    // moves it to 2, then to 4, and the other two parts stay 0.
    std::size_t at = 0;
    for (unsigned i = 0; i < 4; ++i) {
        parts[i] = 0;
        if (at > text.size()) continue;
        std::size_t used = 0;
        const std::string part = text.substr(at, text.find('.', at) - at);
        try {
            const unsigned long v = std::stoul(part, &used);
            // stoul stops at the first character it cannot use, so "1a" is refused by the length
            // check. The limit is 16 bits because two parts share one 32-bit field.
            if (used != part.size() || v > 0xFFFF) return false;
            parts[i] = static_cast<unsigned>(v);
        } catch (const std::exception&) {
            // stoul throws on an empty part, as in "1..2" or "1.2.".
            return false;
        }
        at += part.size() + 1;
    }
    // False if text is left after four parts, as in "1.2.3.4.5".
    return at > text.size();
}

// Widens each char by itself, which is right only for ASCII.
std::u16string wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

VersionInfo programVersionInfo(const std::string& version, const unsigned (&v)[4]) {
    VersionInfo info;
    info.fixed.fileVersionMS = v[0] << 16 | v[1];
    info.fixed.fileVersionLS = v[2] << 16 | v[3];
    info.fixed.productVersionMS = info.fixed.fileVersionMS;
    info.fixed.productVersionLS = info.fixed.fileVersionLS;
    info.fixed.fileFlagsMask = 0x3F;
    info.fixed.fileFlags = 0;
    info.fixed.fileOS = 4;    // VOS__WINDOWS32
    info.fixed.fileType = 1;  // VFT_APP
    // Japanese, code page 932.
    info.stringTable = u"041103A4";
    info.strings = {
        {u"CompanyName", u""},      {u"FileDescription", u""},  {u"FileVersion", wide(version)},
        {u"InternalName", u""},     {u"LegalCopyright", u""},   {u"LegalTrademarks", u""},
        {u"OriginalFilename", u""}, {u"ProductName", u""},      {u"ProductVersion", wide(version)},
        {u"Comments", u""},
    };
    // The same language and code page as the stringTable key, here as numbers; change both
    // together.
    info.translations = {{0x0411, 0x03A4}};
    return info;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned parts[4];
    if (argc != 3 || !parseVersion(argv[1], parts)) {
        std::fprintf(stderr, "usage: mkversion MAJOR.MINOR.PATCH.BUILD OUTPUT\n");
        return 2;
    }
    const std::string block = platform::version::buildVersionBlock(programVersionInfo(argv[1], parts));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    // Closing before the test flushes the buffer, so a late write error is seen too. A failed open
    // also ends in the branch below.
    out.close();
    if (!out) {
        std::fprintf(stderr, "mkversion: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
