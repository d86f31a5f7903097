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

// The names of the properties, in the order their indexes count.
std::vector<std::u16string> propertyNames(std::span<const std::uint8_t> chunk, TextDecoder& text) {
    std::vector<std::u16string> names;
    std::size_t at = 0;
    std::u16string name;
    while (at < chunk.size() && readText(chunk, at, text, name)) names.push_back(name);
    return names;
}

// Whether an object's block says that it is Required.
bool requiredIn(std::span<const std::uint8_t> entries, const std::vector<std::u16string>& names) {
    std::size_t at = 0;
    while (entries.size() - at >= kPropertyEntryHead) {
        const std::size_t length = readU16(entries, at);
        const bool yesNo = columnkind::kindOfFileType(entries[at + 3]) == columnkind::ColumnKind::Boolean;
        const std::size_t nameIndex = readU16(entries, at + 4);
        const std::size_t valueLength = readU16(entries, at + 6);
        if (length < kPropertyEntryHead + valueLength || length > entries.size() - at) return false;
        assert(at + kPropertyEntryHead + valueLength <= entries.size());
        if (nameIndex < names.size() && names[nameIndex] == u"Required" && yesNo && valueLength >= 1)
            return entries[at + kPropertyEntryHead] != 0;
        at += length;
    }
    return false;
}

}  // namespace

std::vector<std::u16string> requiredColumns(std::span<const std::uint8_t> list, TextDecoder& text) {
    std::vector<std::u16string> required;
    if (list.size() < kPropertiesSignatureLength ||
        (std::memcmp(list.data(), kPropertiesSignatureJet4, kPropertiesSignatureLength) != 0 &&
         std::memcmp(list.data(), kPropertiesSignatureJet3, kPropertiesSignatureLength) != 0))
        return required;
    std::vector<std::u16string> names;
    std::size_t at = kPropertiesSignatureLength;
    while (list.size() - at >= kPropertyChunkHead) {
        const std::size_t length = readU32(list, at);
        const std::uint16_t kind = readU16(list, at + 4);
        if (length < kPropertyChunkHead || length > list.size() - at) break;
        const std::span<const std::uint8_t> chunk = list.subspan(at + kPropertyChunkHead, length - kPropertyChunkHead);
        at += length;
        if (kind == kPropertyChunkNames) {
            names = propertyNames(chunk, text);
        } else if (kind <= kPropertyChunkLastObject && chunk.size() >= kPropertyObjectHead) {
            std::size_t inChunk = kPropertyObjectHead;
            std::u16string object;
            if (!readText(chunk, inChunk, text, object)) continue;
            if (!object.empty() && requiredIn(chunk.subspan(inChunk), names)) required.push_back(object);
        }
    }
    return required;
}

}  // namespace reader
