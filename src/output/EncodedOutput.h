#pragma once
// The bytes of one output of tabulon-export: texts of the code page (or
// UTF-8) converted to the encoding asked for (--encoding; else the code
// page), after a byte-order mark when one was asked for (--bom), written to
// the file that `open` gives the first time bytes are ready (so that nothing
// is created before the table could be read).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "output/TextEncoder.h"
#include "platform/files/FileWriter.h"
#include "platform/text/CodePage.h"

namespace output {

struct OutputEncoding {
    std::string name;  // an iconv name; empty for the code page itself
    bool byteOrderMark = false;

    // The name to show: the one given, or the code page's.
    std::string shownName() const;
    // The form in which the texts of an output are best made: UTF-8 when an
    // encoding is named (nothing the code page lacks is lost on the way),
    // else the code page's.
    platform::TextForm textForm() const {
        return name.empty() ? platform::TextForm::CodePage : platform::TextForm::Utf8;
    }
    // Why the encoding cannot be used ("unknown encoding ..."), or nullopt.
    std::optional<std::string> problem() const;
};

class EncodedOutput {
public:
    // `written` is the form of the texts given to write().
    EncodedOutput(const OutputEncoding& encoding, platform::TextForm written,
                  std::function<platform::OutputFile&()> open);
    void write(std::string_view text);
    // Writes what ends the output (a stateful encoding's return to its
    // initial state; the mark when nothing was written); the file stays open.
    void finish();
    // Characters that the encoding could not hold, written as "?".
    std::uint64_t replacements() const { return encoder_ ? encoder_->replacements() : 0; }

private:
    std::function<platform::OutputFile&()> open_;
    std::unique_ptr<output::TextEncoder> encoder_;  // null: the code page's bytes as they are
    std::string mark_;                                // still to be written before the first text
    std::string encoded_;
};

}  // namespace output
