// The character set converters of the reader process: loaded before its
// sandbox closes, they convert inside it, where no other can be loaded; an
// Access 97 file's code page is taken when it is one of those a reader
// loads, and asked for when this reader did not load it.

#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "reader/ReaderSandbox.h"
#include "reader/TextConverters.h"

namespace {

TEST(TextConvertersTest, AnAccess97FilesCodePageIsOneOfTheLoadedOnes) {
    const struct {
        std::uint16_t stored;
        std::uint16_t taken;
    } cases[] = {
        {0, 1252},    {1252, 1252}, {932, 932},   {874, 874},    {950, 950},   {1250, 1250},
        {1258, 1258}, {437, 1252},  {850, 1252},  {65001, 1252}, {1259, 1252}, {933, 1252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(reader::storedCodePage(c.stored), c.taken);
    }
}

// Converts `bytes` from `charset` to UTF-16LE; "" when there is no such
// converter (or the bytes do not convert).
std::u16string toUtf16(const char* charset, const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-16LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return u"";
    std::u16string out(bytes.size(), u'\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* to = reinterpret_cast<char*>(out.data());
    std::size_t toLeft = out.size() * 2;
    const bool done = iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (!done) return u"";
    out.resize(out.size() - toLeft / 2);
    return out;
}

// The exit status of a child process that runs `body`.
int inChild(int (*body)()) {
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// As the reader does: UTF-16's converters loaded, and those of the code
// pages the request named, then the sandbox; each of them converts there,
// and a character set that was not loaded cannot be: an Access 97 file's
// code page not loaded is asked for. 0, or the number of the check that
// failed.
int convertInsideTheSandbox() {
    reader::loadTextConverters();
    for (const std::uint16_t codePage : {932, 1252, 1251, 874, 950}) reader::loadCodePageConverters(codePage);
    reader::fixTextConverters();
    if (!reader::enterReaderSandbox()) return 10;
    const struct {
        const char* charset;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"CP932", "\x93\xfa\x96\x7b", u"日本"},
        {"CP1252", "caf\xe9 \x80", u"café €"},
        {"CP1251", "\xcc\xee\xf1\xea\xe2\xe0", u"Москва"},
        {"CP874", "\xa1", u"ก"},
        {"CP950", "\xa4\xa4", u"中"},
        {"UTF-8", "\xe6\x97\xa5", u"日"},
    };
    int check = 20;
    for (const auto& c : cases) {
        if (toUtf16(c.charset, c.bytes) != c.text) return check;
        ++check;
    }
    // Known to iconv, but no code page of Access 97: not loaded, and not
    // loadable now; nor an Access 97 code page that was not asked for.
    if (!toUtf16("CP437", "\x80").empty()) return 11;
    if (!toUtf16("CP1250", "\x8a").empty()) return 12;
    if (reader::usableCodePage(932) != "CP932" || reader::usableCodePage(437) != "CP1252") return 13;
    try {
        reader::usableCodePage(1250);
        return 14;
    } catch (const reader::CodePageNeeded& needed) {
        if (needed.codePage != 1250) return 15;
    }
    return 0;
}

// The sandbox without them loaded first: none converts.
int convertWithoutLoading() {
    if (!reader::enterReaderSandbox()) return 10;
    return toUtf16("CP932", "\x93\xfa").empty() ? 0 : 16;
}

// A reader in the program's own process (never fixed) loads an Access 97
// file's code page when the file names it.
int loadWhenNeeded() {
    reader::loadTextConverters();
    if (reader::usableCodePage(1250) != "CP1250" || reader::usableCodePage(850) != "CP1252") return 17;
    if (!reader::enterReaderSandbox()) return 10;
    if (toUtf16("CP1250", "\x8a") != u"Š" || toUtf16("CP1252", "\x80") != u"€") return 18;
    return toUtf16("CP932", "\x93\xfa").empty() ? 0 : 19;
}

TEST(TextConvertersTest, TheLoadedConvertersWorkInsideTheSandbox) {
    EXPECT_EQ(inChild(convertInsideTheSandbox), 0);
    EXPECT_EQ(inChild(convertWithoutLoading), 0);
    EXPECT_EQ(inChild(loadWhenNeeded), 0);
}

}  // namespace
