#include "output/EncodedOutput.h"
#include "output/TextEncoder.h"

#include <stdexcept>

namespace output {

std::string OutputEncoding::shownName() const { return name.empty() ? platform::codePageName() : name; }

std::optional<std::string> OutputEncoding::problem() const {
    if (name.empty() && !byteOrderMark) return std::nullopt;
    try {
        const output::TextEncoder encoder(shownName());
        if (byteOrderMark && !encoder.isUnicode())
            return "--bom is only for a Unicode encoding (UTF-8, UTF-16LE, UTF-16BE, UTF-32LE, UTF-32BE), not " +
                   shownName();
    } catch (const std::invalid_argument&) {
        return "unknown encoding: " + shownName();
    }
    return std::nullopt;
}

EncodedOutput::EncodedOutput(const OutputEncoding& encoding, platform::TextForm written,
                             std::function<platform::OutputFile&()> open)
    : open_(std::move(open)) {
    if (encoding.name.empty() && !encoding.byteOrderMark && written == platform::TextForm::CodePage) return;
    encoder_ = std::make_unique<output::TextEncoder>(encoding.shownName(), written);
    if (encoding.byteOrderMark) mark_ = encoder_->byteOrderMark();
}

void EncodedOutput::write(std::string_view text) {
    if (!encoder_ || (encoder_->unchanged() && mark_.empty())) {
        open_().write(text);
        return;
    }
    encoded_.clear();
    encoded_.swap(mark_);
    encoder_->append(text, encoded_);
    open_().write(encoded_);
}

void EncodedOutput::finish() {
    if (!encoder_) return;
    encoded_.clear();
    encoded_.swap(mark_);
    encoder_->finish(encoded_);
    if (!encoded_.empty()) open_().write(encoded_);
}

}  // namespace output
