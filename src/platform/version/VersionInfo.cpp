#include "platform/version/VersionInfo.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/text/CodePage.h"
#include "platform/version/ElfSection.h"
#include "platform/version/VersionBlock.h"

#ifndef TABULON_VERSION_SECTION
#error "the build names the program file's version section in TABULON_VERSION_SECTION"
#endif

namespace platform {

namespace {

using version::Node;

constexpr std::size_t kMaxBlockBytes = 0xFFFF;  // a node's length has 16 bits

std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The file's block, cut to the root's length; nullopt when it has none.
std::optional<std::string> readBlock(const char* fileName) {
    if (fileName == nullptr) return std::nullopt;
    std::optional<std::string> section = readElfSection(fileName, TABULON_VERSION_SECTION, kMaxBlockBytes);
    if (!section) return std::nullopt;
    const std::optional<Node> root = version::root(*section);
    if (!root) return std::nullopt;
    section->resize(root->end);
    return section;
}

// The buffer: the block, padded to 32 bits, then twice the block's size for
// the converted texts. The text whose value stands at offset v of the block
// with b bytes gets the 2 * b bytes from 2 * v of that room: no two texts
// share bytes, and a UTF-16 unit never takes more than four bytes in a code
// page.
std::size_t bufferSize(std::size_t blockBytes) { return align4(blockBytes) + 2 * blockBytes; }

char* textRoom(char* buffer, std::size_t blockBytes) { return buffer + align4(blockBytes); }

void convertTexts(std::string_view block, const Node& node, char* room) {
    if (node.isText() && node.valueBytes >= 2) {
        std::u16string text;
        for (std::size_t at = node.valueOffset; at + 1 < node.valueOffset + node.valueBytes; at += 2) {
            const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(block[at]) |
                                                     static_cast<unsigned char>(block[at + 1]) << 8);
            if (c == 0) break;
            text += c;
        }
        const std::string converted = wideToAnsi(text);
        const std::size_t fits = std::min(converted.size(), 2 * node.valueBytes - 1);
        std::memcpy(room + 2 * node.valueOffset, converted.data(), fits);
        room[2 * node.valueOffset + fits] = '\0';
    }
    for (const Node& child : version::children(block, node)) convertTexts(block, child, room);
}

}  // namespace

std::uint32_t GetFileVersionInfoSizeA(const char* fileName, std::uint32_t* handle) {
    if (handle != nullptr) *handle = 0;
    const std::optional<std::string> block = readBlock(fileName);
    return block ? static_cast<std::uint32_t>(bufferSize(block->size())) : 0;
}

bool GetFileVersionInfoA(const char* fileName, std::uint32_t, std::uint32_t size, void* data) {
    if (data == nullptr) return false;
    const std::optional<std::string> block = readBlock(fileName);
    if (!block || size < bufferSize(block->size())) return false;
    char* buffer = static_cast<char*>(data);
    std::memset(buffer, 0, bufferSize(block->size()));
    std::memcpy(buffer, block->data(), block->size());
    convertTexts(*block, *version::root(*block), textRoom(buffer, block->size()));
    return true;
}

bool VerQueryValueA(const void* block, const char* subBlock, void** value, unsigned* length) {
    if (block == nullptr || subBlock == nullptr || value == nullptr) return false;
    // The buffer belongs to the caller, who passes it as read-only data but
    // receives pointers into it, as with the system's function.
    char* buffer = const_cast<char*>(static_cast<const char*>(block));
    const std::size_t blockBytes = static_cast<unsigned char>(buffer[0]) | static_cast<unsigned char>(buffer[1]) << 8;
    const std::string_view bytes(buffer, blockBytes);
    const std::optional<Node> node = version::findNode(bytes, ansiToWide(subBlock));
    if (!node) return false;
    if (node->isText()) {
        char* text = textRoom(buffer, blockBytes) + 2 * node->valueOffset;
        *value = text;
        if (length != nullptr) *length = node->valueBytes >= 2 ? static_cast<unsigned>(std::strlen(text) + 1) : 0;
    } else {
        *value = buffer + node->valueOffset;
        if (length != nullptr) *length = static_cast<unsigned>(node->valueBytes);
    }
    return true;
}

}  // namespace platform
