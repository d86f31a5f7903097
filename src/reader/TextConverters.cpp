#include "reader/TextConverters.h"

#include <iconv.h>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <set>
#include <vector>

#include "readerlink/JetFormat.h"

namespace reader {

namespace {

using readerlink::format::kStoredCodePages;

// A converter kept open keeps its libraries loaded; another one over the
// same character sets (the other direction, to UTF-8) then finds them
// there. Never closed, and the record of them never destroyed: the
// converters stay reachable to the end of the process, also while its
// static objects are destroyed (when a leak check looks at them).
struct Loaded {
    std::mutex mutex;
    std::vector<iconv_t> kept;
    std::set<std::uint16_t> codePages;
    bool fixed = false;
};

Loaded& loaded() {
    static Loaded& state = *new Loaded;
    return state;
}

std::string iconvName(std::uint16_t codePage) { return "CP" + std::to_string(codePage); }

}  // namespace

void loadTextConverters() {
    static const iconv_t kept = iconv_open("UTF-8", "UTF-16LE");
    (void)kept;
}

std::uint16_t storedCodePage(std::uint16_t codePage) {
    const bool known = std::find(std::begin(kStoredCodePages), std::end(kStoredCodePages), codePage) !=
                       std::end(kStoredCodePages);
    return known ? codePage : readerlink::format::kDefaultStoredCodePage;
}

void loadCodePageConverters(std::uint16_t codePage) {
    Loaded& state = loaded();
    std::lock_guard lock(state.mutex);
    if (!state.codePages.insert(codePage).second) return;
    state.kept.push_back(iconv_open("UTF-16LE", iconvName(codePage).c_str()));
}

void fixTextConverters() {
    Loaded& state = loaded();
    std::lock_guard lock(state.mutex);
    state.fixed = true;
}

std::string usableCodePage(std::uint16_t codePage) {
    const std::uint16_t taken = storedCodePage(codePage);
    Loaded& state = loaded();
    {
        std::lock_guard lock(state.mutex);
        if (state.fixed && !state.codePages.contains(taken)) throw CodePageNeeded{taken};
    }
    loadCodePageConverters(taken);
    return iconvName(taken);
}

}  // namespace reader
