#pragma once
// The system code page: every text of the program is a byte string in it.
// It is fixed once at start-up from the locale (nl_langinfo(CODESET)). The
// C and POSIX locales, whose code set is ASCII, are taken as UTF-8, as
// current tools take them: a program started by cron, systemd or `env -i`
// loses no character and writes readable messages.

#include <string>
#include <string_view>

namespace platform {

// Reads the locale's code set and fixes the code page for the run. Later calls
// do nothing. Calls setlocale(LC_ALL, "") first when no locale is set yet. In
// a locale whose code set is ASCII the code page is UTF-8, and the character
// type category becomes C.UTF-8 where the system has it (so that the system's
// own texts, such as its error messages, are UTF-8 too).
void initCodePage();
// The code page for a locale's code set: UTF-8 for ASCII (the C and POSIX
// locales, "ANSI_X3.4-1968"), the code set itself otherwise.
std::string codePageForCodeSet(const std::string& codeSet);
// For tests: fixes another code page (an iconv name such as "EUC-JP").
void setCodePageForTesting(const std::string& iconvName);

// The iconv name of the code page ("UTF-8", "EUC-JP", ...).
const std::string& codePageName();
// Whether the code page is UTF-8 (texts go to and from Qt as they are).
bool codePageIsUtf8();

// UTF-16 to the code page. A character the code page cannot hold becomes the
// code page's replacement ("?" for legacy code pages, U+FFFD for UTF-8); an
// unpaired surrogate is such a character. An inner NUL stays.
std::string wideToAnsi(std::u16string_view text);
// The same into `out` (replacing what it held), in its buffer when it is large
// enough.
void wideToAnsi(std::u16string_view text, std::string& out);

// Which bytes a text is made of: the code page's (every text of the window,
// and of the exports by default), or UTF-8 (the exports written in an
// encoding of their own, converted from UTF-8 without a detour through the
// code page, so that no character the code page lacks is lost).
enum class TextForm { CodePage, Utf8 };

// UTF-16 to UTF-8 into `out` (replacing what it held); an unpaired surrogate
// becomes U+FFFD.
void wideToUtf8(std::u16string_view text, std::string& out);
// UTF-16 to the given form into `out` (replacing what it held).
void wideToText(std::u16string_view text, std::string& out, TextForm form);
// Code page bytes in the given form (a byte sequence the code page does not
// define becomes U+FFFD in UTF-8).
std::string ansiToText(std::string_view ansi, TextForm form);

// The code page to UTF-16 (a byte sequence the code page does not define
// becomes U+FFFD).
std::u16string ansiToWide(std::string_view ansi);
// UTF-8 to UTF-16, as Qt's QString::fromUtf8 decodes it: each byte that does
// not begin a whole, shortest and valid sequence becomes one U+FFFD, and
// decoding goes on at the next byte.
std::u16string utf8ToUtf16(std::string_view utf8);

// The program's own literal texts (UTF-8 in the source) in the code page.
// The result for a literal is converted once and kept.
const std::string& T(const char* utf8Literal);
// Any UTF-8 text in the code page.
std::string utf8ToAnsi(std::string_view utf8);

}  // namespace platform
