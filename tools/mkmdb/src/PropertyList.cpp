#include "PropertyList.h"

#include "Format.h"
#include "TextEncoding.h"

namespace mkmdb {

using namespace format;

namespace {

constexpr std::uint16_t ChunkNames = 0x80;
constexpr std::uint16_t ChunkColumn = 0x01;
constexpr std::uint8_t TypeYesNo = 0x01;

// Byte by byte: GCC 12 takes an insert of a few bytes into an empty vector
// for an overflow (-Wstringop-overflow).
void append16(Bytes& out, std::uint16_t v) {
    std::uint8_t b[2];
    put16(b, v);
    for (std::uint8_t byte : b) out.push_back(byte);
}

void append32(Bytes& out, std::uint32_t v) {
    std::uint8_t b[4];
    put32(b, v);
    for (std::uint8_t byte : b) out.push_back(byte);
}

void appendName(Bytes& out, std::u16string_view name) {
    append16(out, std::uint16_t(name.size() * 2));
    appendPlainText(out, name);
}

// A chunk: its length (with its head of six bytes), its kind, its body.
void appendChunk(Bytes& out, std::uint16_t kind, const Bytes& body) {
    append32(out, std::uint32_t(body.size() + 6));
    append16(out, kind);
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

std::optional<Bytes> propertyList(const TableDescription& description) {
    bool any = false;
    for (const Column& c : description.columns) any |= c.required;
    if (!any) return std::nullopt;
    Bytes list = {'M', 'R', '2', 0};
    Bytes names;
    appendName(names, u"Required");
    appendChunk(list, ChunkNames, names);
    for (const Column& c : description.columns) {
        if (!c.required) continue;
        Bytes entries;
        appendName(entries, c.name);
        // Required = Yes: the entry's length, a flag byte, the type, the
        // index of the name, the value's length, the value.
        append16(entries, 9);
        entries.push_back(0);
        entries.push_back(TypeYesNo);
        append16(entries, 0);
        append16(entries, 1);
        entries.push_back(1);
        Bytes block;
        append32(block, std::uint32_t(entries.size() + 4));
        block.insert(block.end(), entries.begin(), entries.end());
        appendChunk(list, ChunkColumn, block);
    }
    return list;
}

}  // namespace mkmdb
