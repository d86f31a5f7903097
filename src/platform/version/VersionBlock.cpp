/*
 * Builds a version-information block and finds nodes in one. Building opens nodes and closes them
 * innermost first, because a node's length is known only once its children are written. Reading
 * checks one node at a time against the end of its parent, and a path lookup repeats this level by
 * level from the root. The nodes returned hold offsets, not value bytes, so the caller needs the
 * same block to reach a value.
 */
#include "platform/version/VersionBlock.h"

#include <algorithm>
#include <stdexcept>

namespace platform::version {

namespace {

constexpr std::size_t kHeaderBytes = 6;  // length, value length, type
constexpr std::uint16_t kBinary = 0;
constexpr std::uint16_t kText = 1;

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The caller makes sure that at + 1 lies within the bytes. The casts to unsigned char keep a byte
// above 0x7F from being sign-extended into the other half.
std::uint16_t get16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Appends nodes to one string. Alignment counts from the string's start, so the root must be the
// first thing written, and each begin() needs its end() before the parent's.
class Writer {
public:
    // Starts a node at the next multiple of 32 bits; returns its offset.
    std::size_t begin(std::u16string_view key, std::uint16_t valueLength, std::uint16_t type) {
        pad();
        const std::size_t start = out_.size();
        put16(0);  // the length, set by end()
        put16(valueLength);
        put16(type);
        putText(key);
        // The value starts aligned too: the root's header and key take 6 + 32 = 38 bytes, so its
        // value starts at 40.
        pad();
        return start;
    }
    void putText(std::u16string_view text) {
        for (char16_t c : text) put16(c);
        put16(0);
    }
    void put16(std::uint16_t v) {
        out_ += static_cast<char>(v & 0xFF);
        out_ += static_cast<char>(v >> 8);
    }
    void put32(std::uint32_t v) {
        put16(static_cast<std::uint16_t>(v & 0xFFFF));
        put16(static_cast<std::uint16_t>(v >> 16));
    }
    // The node's length runs to the end of what was written since begin().
    void end(std::size_t start) {
        // Padding between children counts towards the parent, but padding after the last child is
        // added only by the next begin() and belongs to neither.
        const std::size_t length = out_.size() - start;
        if (length > 0xFFFF) throw std::length_error("version information node longer than 65535 bytes");
        out_[start] = static_cast<char>(length & 0xFF);
        out_[start + 1] = static_cast<char>((length >> 8) & 0xFF);
    }
    std::string take() { return std::move(out_); }

private:
    void pad() {
        while (out_.size() % 4 != 0) out_ += '\0';
    }
    std::string out_;
};

// Folds only the ASCII letters a to z; other characters must match exactly.
bool sameKey(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

}  // namespace

std::string buildVersionBlock(const VersionInfo& info) {
    Writer w;
    const std::size_t rootStart = w.begin(u"VS_VERSION_INFO", sizeof(FixedFileInfo), kBinary);
    const FixedFileInfo& f = info.fixed;
    // The order is the binary layout: 13 fields of 4 bytes give the 52 bytes announced as the
    // value length.
    for (std::uint32_t v : {f.signature, f.structVersion, f.fileVersionMS, f.fileVersionLS, f.productVersionMS,
                            f.productVersionLS, f.fileFlagsMask, f.fileFlags, f.fileOS, f.fileType, f.fileSubtype,
                            f.fileDateMS, f.fileDateLS})
        w.put32(v);

    const std::size_t stringFileInfo = w.begin(u"StringFileInfo", 0, kText);
    const std::size_t table = w.begin(info.stringTable, 0, kText);
    for (const auto& [key, text] : info.strings) {
        // Counted in UTF-16 units with the final zero, so "1.0" gives 4. A text too long for the
        // cast also makes the node too long, and end() throws.
        const std::size_t entry = w.begin(key, static_cast<std::uint16_t>(text.size() + 1), kText);
        w.putText(text);
        w.end(entry);
    }
    w.end(table);
    w.end(stringFileInfo);

    const std::size_t varFileInfo = w.begin(u"VarFileInfo", 0, kText);
    const std::size_t translation =
        w.begin(u"Translation", static_cast<std::uint16_t>(4 * info.translations.size()), kBinary);
    for (const Translation& t : info.translations) {
        w.put16(t.language);
        w.put16(t.codePage);
    }
    w.end(translation);
    w.end(varFileInfo);

    w.end(rootStart);
    return w.take();
}

// The limit is the parent's end, or the block's size for the root, so a child cannot reach past
// its parent.
std::optional<Node> readNode(std::string_view block, std::size_t offset, std::size_t limit) {
    if (limit > block.size() || offset % 4 != 0 || offset + kHeaderBytes > limit) return std::nullopt;
    Node node;
    node.offset = offset;
    const std::size_t length = get16(block, offset);
    // The minimum length also guarantees that children() moves forward with each node; a length of
    // 0 would otherwise keep it in place.
    if (length < kHeaderBytes || offset + length > limit) return std::nullopt;
    node.end = offset + length;
    node.valueLength = get16(block, offset + 2);
    node.type = get16(block, offset + 4);
    std::size_t at = offset + kHeaderBytes;
    for (;;) {
        if (at + 2 > node.end) return std::nullopt;  // the key has no end
        const char16_t c = get16(block, at);
        at += 2;
        if (c == 0) break;
        node.key += c;
    }
    // A node without a value may end right after its key, at 38 for example, where alignment would
    // give 40. Clamping to the end keeps the subtraction below from wrapping.
    node.valueOffset = std::min(align4(at), node.end);
    // Text lengths count units of two bytes, so a value length of 4 means 8 bytes; a binary length
    // is used as it is.
    const std::size_t wanted = node.isText() ? std::size_t{2} * node.valueLength : node.valueLength;
    node.valueBytes = std::min(wanted, node.end - node.valueOffset);
    node.childrenOffset = std::min(align4(node.valueOffset + node.valueBytes), node.end);
    return node;
}

std::vector<Node> children(std::string_view block, const Node& parent) {
    std::vector<Node> result;
    std::size_t at = parent.childrenOffset;
    while (at < parent.end) {
        std::optional<Node> child = readNode(block, at, parent.end);
        // A malformed child ends the list, since the start of the next one depends on its length;
        // the children before it are kept.
        if (!child) break;
        at = align4(child->end);
        result.push_back(std::move(*child));
    }
    return result;
}

// Bytes after the root's own length are allowed. The key must match exactly here, case included.
std::optional<Node> root(std::string_view block) {
    std::optional<Node> node = readNode(block, 0, block.size());
    if (!node || node->key != u"VS_VERSION_INFO") return std::nullopt;
    return node;
}

std::optional<Node> findNode(std::string_view block, std::u16string_view path) {
    std::optional<Node> node = root(block);
    std::size_t at = 0;
    while (node && at < path.size()) {
        std::size_t next = path.find(u'\\', at);
        if (next == std::u16string_view::npos) next = path.size();
        const std::u16string_view key = path.substr(at, next - at);
        at = next + 1;
        // Empty parts are skipped, so a leading, doubled or trailing backslash changes nothing and
        // a path of backslashes alone stays at the root.
        if (key.empty()) continue;
        std::optional<Node> found;
        for (Node& child : children(block, *node)) {
            if (sameKey(child.key, key)) {
                found = std::move(child);
                break;
            }
        }
        // Without a match this empties node, which ends the loop and returns nullopt; among
        // children with equal keys the first one wins.
        node = std::move(found);
    }
    return node;
}

}  // namespace platform::version
