#pragma once
// The system code page: every text of the program is a byte string in it.
// It is fixed once at start-up from the locale (nl_langinfo(CODESET)).

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Reads the locale's code set and fixes the code page for the run. Later calls
// do nothing. Calls setlocale(LC_ALL, "") first when no locale is set yet.
void initCodePage();
// For tests: fixes another code page (an iconv name such as "EUC-JP").
void setCodePageForTesting(const std::string& iconvName);

// The iconv name of the code page ("UTF-8", "EUC-JP", ...).
const std::string& codePageName();
bool codePageIsUtf8();

// UTF-16 to the code page. A character the code page cannot hold becomes the
// code page's replacement ("?" for legacy code pages, U+FFFD for UTF-8); an
// unpaired surrogate is such a character. An inner NUL stays.
std::string wideToAnsi(std::u16string_view text);
// The same into `out` (replacing what it held), in its buffer when it is large
// enough.
void wideToAnsi(std::u16string_view text, std::string& out);

// The code page to UTF-16 (a byte sequence the code page does not define
// becomes U+FFFD).
std::u16string ansiToWide(std::string_view ansi);

// The program's own literal texts (UTF-8 in the source) in the code page.
// The result for a literal is converted once and kept.
const std::string& T(const char* utf8Literal);
// Any UTF-8 text in the code page.
std::string utf8ToAnsi(std::string_view utf8);

// Texts of the code page converted to another encoding that iconv knows,
// piece after piece of one output (a stateful encoding keeps its state from
// piece to piece). A character the encoding cannot hold becomes one "?" (in
// that encoding), as wideToAnsi replaces it for a legacy code page, and is
// counted.
class TextEncoder {
public:
    // Throws std::invalid_argument when iconv cannot convert from the code
    // page to `name`.
    explicit TextEncoder(const std::string& name);
    ~TextEncoder();
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;

    // Whether the encoding is the code page itself (UTF-8 to UTF-8): texts
    // pass unchanged.
    bool unchanged() const;
    // Appends `text` (code page bytes) in the encoding to `out`.
    void append(std::string_view text, std::string& out);
    // Appends what ends the output: a stateful encoding's return to its
    // initial state.
    void finish(std::string& out);
    // Characters replaced by "?" so far.
    std::uint64_t replacements() const { return replacements_; }
    // Whether this is a Unicode encoding (UTF-8, UTF-16, UTF-32, with or
    // without LE / BE), which may start with a byte-order mark.
    bool isUnicode() const { return unicode_; }
    // The byte-order mark to put before the first text, for a Unicode
    // encoding; empty for one whose converter writes its own (iconv's
    // "UTF-16" and "UTF-32") and for other encodings.
    const std::string& byteOrderMark() const { return byteOrderMark_; }

private:
    struct Converter;
    void appendFromUtf8(std::string_view utf8, std::string& out);

    std::unique_ptr<Converter> toUtf8_;    // code page to UTF-8, when it is not UTF-8
    std::unique_ptr<Converter> fromUtf8_;  // UTF-8 to the encoding, when it is not UTF-8
    std::string replacement_ = "?";        // "?" in the encoding
    std::string byteOrderMark_;
    std::string pivot_;
    bool asciiUnchanged_ = false;  // the encoding writes ASCII as ASCII
    bool shifted_ = false;         // fromUtf8_ may have left its initial state
    bool unicode_ = false;
    std::uint64_t replacements_ = 0;
};

// Code page bytes <-> QString, at the widget boundary.
QString toQString(std::string_view ansi);
std::string fromQString(const QString& text);

}  // namespace platform
