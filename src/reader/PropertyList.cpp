#include "reader/PropertyList.h"

#include <cassert>
#include <cstring>

#include "columnkind/ColumnKind.h"
#include "readerlink/ByteOrder.h"
#include "readerlink/JetFormat.h"

namespace reader {

using namespace readerlink;
using namespace readerlink::format;

namespace {

// A text of the list: a 16-bit length, then that many bytes; false when the
// bytes are not all there.
bool readText(std::span<const std::uint8_t> bytes, std::size_t& at, TextDecoder& text, std::u16string& out) {
    assert(at <= bytes.size());
    if (bytes.size() - at < 2) return false;
    const std::size_t length = readU16(bytes, at);
    at += 2;
    if (bytes.size() - at < length) return false;
    text.decode(bytes.subspan(at, length), out);
    at += length;
    return true;
}

// The names of the properties, in the order their indexes count; false
// when the last is cut short.
bool propertyNames(std::span<const std::uint8_t> chunk, TextDecoder& text, std::vector<std::u16string>& names) {
    names.clear();
    std::size_t at = 0;
    std::u16string name;
    while (at < chunk.size()) {
        if (!readText(chunk, at, text, name)) return false;
        names.push_back(name);
    }
    return true;
}

bool textKind(columnkind::ColumnKind kind) {
    return kind == columnkind::ColumnKind::Text || kind == columnkind::ColumnKind::Memo;
}

// The entries of an object's block into `out`; the damage, or nullptr when
// they hold together.
const char* readEntries(std::span<const std::uint8_t> entries, const std::vector<std::u16string>& names,
                        TextDecoder& text, std::vector<Property>& out) {
    std::size_t at = 0;
    while (at < entries.size()) {
        if (entries.size() - at < kPropertyEntryHead) return "a property entry cut short";
        const std::size_t length = readU16(entries, at);
        const std::uint8_t type = entries[at + 3];
        const std::size_t nameIndex = readU16(entries, at + 4);
        const std::size_t valueLength = readU16(entries, at + 6);
        if (length < kPropertyEntryHead + valueLength || length > entries.size() - at)
            return "a property entry whose length does not fit its block";
        if (nameIndex >= names.size()) return "a property of a name the list does not have";
        assert(at + kPropertyEntryHead + valueLength <= entries.size());
        const std::span<const std::uint8_t> value = entries.subspan(at + kPropertyEntryHead, valueLength);
        Property property;
        property.name = names[nameIndex];
        property.kind = columnkind::kindOfFileType(type);
        if (textKind(property.kind))
            text.decode(value, property.text);
        else
            property.bytes.assign(value.begin(), value.end());
        out.push_back(std::move(property));
        at += length;
    }
    return nullptr;
}

}  // namespace

PropertyLists readPropertyLists(std::span<const std::uint8_t> list, TextDecoder& text) {
    PropertyLists lists;
    if (list.empty()) return lists;
    if (list.size() < kPropertiesSignatureLength ||
        (std::memcmp(list.data(), kPropertiesSignatureJet4, kPropertiesSignatureLength) != 0 &&
         std::memcmp(list.data(), kPropertiesSignatureJet3, kPropertiesSignatureLength) != 0)) {
        lists.damage = "a property list of no known signature";
        return lists;
    }
    std::vector<std::u16string> names;
    std::size_t at = kPropertiesSignatureLength;
    while (at < list.size()) {
        if (list.size() - at < kPropertyChunkHead) {
            lists.damage = "a property list cut short";
            break;
        }
        const std::size_t length = readU32(list, at);
        const std::uint16_t kind = readU16(list, at + 4);
        if (length < kPropertyChunkHead || length > list.size() - at) {
            lists.damage = "a property list's part whose length does not fit the list";
            break;
        }
        const std::span<const std::uint8_t> chunk = list.subspan(at + kPropertyChunkHead, length - kPropertyChunkHead);
        at += length;
        if (kind == kPropertyChunkNames) {
            if (!propertyNames(chunk, text, names)) {
                lists.damage = "a property name longer than its part";
                break;
            }
            continue;
        }
        if (kind > kPropertyChunkLastObject) continue;  // not one of the objects' blocks
        // The block: the length of its head (the object's name with it,
        // which is all the list needs of it), then its entries to the end
        // of the part.
        std::size_t inChunk = kPropertyObjectHead;
        std::u16string object;
        if (chunk.size() < kPropertyObjectHead || !readText(chunk, inChunk, text, object)) {
            lists.damage = "a property block whose object's name does not fit";
            break;
        }
        const std::span<const std::uint8_t> entries = chunk.subspan(inChunk);
        // The table's own block is of the first kind; the columns' of the others.
        std::vector<Property>* into = &lists.table;
        if (kind != kPropertyChunkTable) into = &lists.columns.emplace_back(PropertyLists::Object{object, {}}).properties;
        if (const char* damage = readEntries(entries, names, text, *into)) {
            lists.damage = damage;
            break;
        }
    }
    return lists;
}

std::vector<std::u16string> requiredColumns(std::span<const std::uint8_t> list, TextDecoder& text) {
    std::vector<std::u16string> required;
    for (const PropertyLists::Object& column : readPropertyLists(list, text).columns) {
        for (const Property& property : column.properties) {
            if (property.name == u"Required" && property.kind == columnkind::ColumnKind::Boolean &&
                !property.bytes.empty() && property.bytes[0] != 0 && !column.name.empty()) {
                required.push_back(column.name);
                break;
            }
        }
    }
    return required;
}

}  // namespace reader
