#include "PropertyList.h"

#include "Format.h"
#include "TextEncoding.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace mkmdb {

using namespace format;

namespace {

constexpr std::uint16_t ChunkNames = 0x80;
constexpr std::uint16_t ChunkTable = 0x00;
constexpr std::uint16_t ChunkColumn = 0x01;
// Types of property values (the engine's field types).
constexpr std::uint8_t TypeYesNo = 0x01;
constexpr std::uint8_t TypeText = 0x0A;
constexpr std::uint8_t TypeMemo = 0x0C;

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

struct Property {
    std::u16string_view name;
    std::uint8_t type;
    Bytes value;
};

Property yesNo(std::u16string_view name, bool v) { return {name, TypeYesNo, Bytes{std::uint8_t(v ? 1 : 0)}}; }

Property text(std::u16string_view name, std::uint8_t type, std::u16string_view v) {
    if (v.size() > 0x7FF0) throw std::invalid_argument("a property's text has at most 32752 characters");
    Bytes value;
    appendPlainText(value, v);
    return {name, type, std::move(value)};
}

void addText(std::vector<Property>& out, std::u16string_view name, std::uint8_t type,
             const std::optional<std::u16string>& v) {
    if (v) out.push_back(text(name, type, *v));
}

std::vector<Property> columnProperties(const Column& c) {
    std::vector<Property> out;
    if (c.defaultValue)
        out.push_back(text(u"DefaultValue", TypeMemo, *c.defaultValue));
    else if (c.autoNumber == AutoNumber::ReplicationId)
        out.push_back(text(u"DefaultValue", TypeText, u"GenGUID()"));
    if (c.required) out.push_back(yesNo(u"Required", true));
    if (c.allowZeroLength) out.push_back(yesNo(u"AllowZeroLength", *c.allowZeroLength));
    addText(out, u"ValidationRule", TypeMemo, c.validationRule);
    addText(out, u"ValidationText", TypeMemo, c.validationText);
    addText(out, u"Description", TypeMemo, c.description);
    addText(out, u"Caption", TypeText, c.caption);
    addText(out, u"Format", TypeText, c.format);
    addText(out, u"InputMask", TypeText, c.inputMask);
    return out;
}

std::vector<Property> tableProperties(const TableDescription& t) {
    std::vector<Property> out;
    addText(out, u"Description", TypeMemo, t.description);
    addText(out, u"ValidationRule", TypeMemo, t.validationRule);
    addText(out, u"ValidationText", TypeMemo, t.validationText);
    return out;
}

// The index of `name` in the list of names, added when it is new.
std::uint16_t nameIndex(std::vector<std::u16string_view>& names, std::u16string_view name) {
    const auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end()) return std::uint16_t(it - names.begin());
    names.push_back(name);
    return std::uint16_t(names.size() - 1);
}

// A block of values: its length, the name of its object, then each value:
// the entry's length, a flag byte, the type, the index of the name, the
// value's length, the value.
Bytes valueBlock(std::u16string_view object, const std::vector<Property>& properties,
                 std::vector<std::u16string_view>& names) {
    Bytes entries;
    appendName(entries, object);
    for (const Property& p : properties) {
        append16(entries, std::uint16_t(8 + p.value.size()));
        entries.push_back(0);
        entries.push_back(p.type);
        append16(entries, nameIndex(names, p.name));
        append16(entries, std::uint16_t(p.value.size()));
        entries.insert(entries.end(), p.value.begin(), p.value.end());
    }
    Bytes block;
    append32(block, std::uint32_t(entries.size() + 4));
    block.insert(block.end(), entries.begin(), entries.end());
    return block;
}

}  // namespace

std::optional<Bytes> propertyList(const TableDescription& description) {
    std::vector<std::u16string_view> names;
    Bytes blocks;
    const auto own = tableProperties(description);
    if (!own.empty()) appendChunk(blocks, ChunkTable, valueBlock(u"", own, names));
    for (const Column& c : description.columns) {
        const auto properties = columnProperties(c);
        if (!properties.empty()) appendChunk(blocks, ChunkColumn, valueBlock(c.name, properties, names));
    }
    if (names.empty()) return std::nullopt;
    Bytes list = {'M', 'R', '2', 0};
    Bytes nameList;
    for (const auto name : names) appendName(nameList, name);
    appendChunk(list, ChunkNames, nameList);
    list.insert(list.end(), blocks.begin(), blocks.end());
    return list;
}

}  // namespace mkmdb
