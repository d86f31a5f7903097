#pragma once
// The encoding of an output other than the code page (tabulon-export's
// --encoding), or of an output made in UTF-8 (TextForm::Utf8) for the code
// page.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text/CodePage.h"

namespace output {

// Texts of the code page (or UTF-8) converted to an encoding that iconv knows,
// piece after piece of one output (a stateful encoding keeps its state from
// piece to piece). A character the encoding cannot hold becomes one "?" (in
// that encoding), as platform::wideToAnsi replaces it for a legacy code page, and is
// counted.
class TextEncoder {
public:
    // Throws std::invalid_argument when iconv cannot convert from the code
    // page (or UTF-8, as `source` says) to `name`.
    explicit TextEncoder(const std::string& name, platform::TextForm source = platform::TextForm::CodePage);
    ~TextEncoder();
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;

    // Whether the encoding is the texts' own (UTF-8 to UTF-8): texts pass
    // unchanged.
    bool unchanged() const;
    // Appends `text` (code page bytes, or UTF-8) in the encoding to `out`.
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

}  // namespace output
