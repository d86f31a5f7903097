#pragma once
// The binary layout of a version-information block, as program files carry
// it. The block is a tree of nodes; each node is
//
//   length (16 bits)        bytes of the node with its value and children
//   value length (16 bits)  UTF-16 units of a text value (with its zero),
//                           bytes of a binary value
//   type (16 bits)          1 text, 0 binary
//   key                     UTF-16, ending in a zero unit
//   padding                 to a multiple of 32 bits from the block's start
//   value
//   children                each one starting at a multiple of 32 bits
//
// The root "VS_VERSION_INFO" holds the fixed file information (VS_FIXEDFILEINFO)
// and the children "StringFileInfo" (one string table per language and code
// page, named like "041103A4", of key and text pairs) and "VarFileInfo"
// (its "Translation" lists language and code page pairs). Numbers are
// little-endian. This file has no other dependency than the standard
// library: the build's generator of the program's block uses it too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::version {

struct FixedFileInfo {
    std::uint32_t signature = 0xFEEF04BD;
    std::uint32_t structVersion = 0x00010000;
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOS = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint32_t fileDateMS = 0;
    std::uint32_t fileDateLS = 0;
};
static_assert(sizeof(FixedFileInfo) == 52);

struct Translation {
    std::uint16_t language;
    std::uint16_t codePage;
};

// What a block says: written by buildVersionBlock in this order.
struct VersionInfo {
    FixedFileInfo fixed;
    std::u16string stringTable;  // the string table's name, e.g. u"041103A4"
    std::vector<std::pair<std::u16string, std::u16string>> strings;
    std::vector<Translation> translations;
};

std::string buildVersionBlock(const VersionInfo& info);

// One node of a block; offsets count from the block's start.
struct Node {
    std::size_t offset = 0;
    std::size_t end = 0;  // offset + the node's length
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0;
    std::u16string key;
    std::size_t valueOffset = 0;
    std::size_t valueBytes = 0;  // the value's bytes that lie within the node
    std::size_t childrenOffset = 0;
    bool isText() const { return type == 1; }
};

// The node at `offset`, which must end by `limit`; nullopt when it does not
// fit there.
std::optional<Node> readNode(std::string_view block, std::size_t offset, std::size_t limit);

// The children of a node, as far as they fit in it.
std::vector<Node> children(std::string_view block, const Node& parent);

// The root of a block: nullopt unless it is a "VS_VERSION_INFO" node that
// fits in `block`.
std::optional<Node> root(std::string_view block);

// The node a path of keys names, e.g. u"\\StringFileInfo\\041103A4\\FileVersion";
// keys are compared without regard to case, and u"\\" (or u"") names the root.
std::optional<Node> findNode(std::string_view block, std::u16string_view path);

}  // namespace platform::version
