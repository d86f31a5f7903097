/*
 * Looks up a section by name in an ELF file and returns a bounded part of its bytes. The
 * identification bytes are checked first, because they tell which header structures fit; one
 * template then does the same search for the 32-bit and 64-bit layouts. Headers are read straight
 * into the structures of elf.h without byte swapping, so a file of the other byte order is
 * refused. Offsets and sizes taken from the file are checked against its size, and a damaged or
 * truncated file ends in nullopt.
 */
#include "platform/version/ElfSection.h"

#include <elf.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <vector>

namespace platform {

namespace {

class File {
public:
    explicit File(const std::string& path) : in_(path, std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            const std::streamoff end = in_.tellg();
            // tellg() gives -1 on failure; the size then stays 0 and no header can be read.
            size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
        }
    }
    std::uint64_t size() const { return size_; }
    // Reads `count` bytes at `offset`; false when they are not all in the file.
    bool read(std::uint64_t offset, void* to, std::uint64_t count) {
        // Compared by subtraction, since offset + count could wrap: with size 100, offset 90 and
        // count 20, 20 > 10 refuses the read.
        if (!in_ || offset > size_ || count > size_ - offset) return false;
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(static_cast<char*>(to), static_cast<std::streamsize>(count));
        return static_cast<bool>(in_);
    }

private:
    std::ifstream in_;
    std::uint64_t size_ = 0;
};

template <typename Ehdr, typename Shdr>
std::optional<std::string> findSection(File& file, std::string_view name, std::size_t maxBytes) {
    Ehdr header;
    if (!file.read(0, &header, sizeof header)) return std::nullopt;
    // Entries may be longer than Shdr but not shorter; this also keeps the division by e_shentsize
    // below from dividing by zero.
    if (header.e_shoff == 0 || header.e_shoff > file.size() || header.e_shentsize < sizeof(Shdr)) return std::nullopt;

    auto sectionHeader = [&](std::uint64_t index, Shdr& to) {
        return file.read(header.e_shoff + index * header.e_shentsize, &to, sizeof to);
    };

    // With many sections the count and the index of the names' section stand
    // in the first section header.
    std::uint64_t count = header.e_shnum;
    std::uint64_t namesIndex = header.e_shstrndx;
    if (count == 0 || namesIndex == SHN_XINDEX) {
        Shdr first;
        if (!sectionHeader(0, first)) return std::nullopt;
        if (count == 0) count = first.sh_size;
        if (namesIndex == SHN_XINDEX) namesIndex = first.sh_link;
    }
    // With count held to what the file could contain, index * e_shentsize stays within the file
    // size, so the sum in sectionHeader cannot wrap and the loop below is bounded.
    if (count > file.size() / header.e_shentsize || namesIndex >= count) return std::nullopt;

    Shdr namesHeader;
    // The size is checked before the vector is allocated, so a false size cannot ask for more
    // memory than the file's length.
    if (!sectionHeader(namesIndex, namesHeader) || namesHeader.sh_type == SHT_NOBITS ||
        namesHeader.sh_size > file.size())
        return std::nullopt;
    std::vector<char> names(namesHeader.sh_size);
    if (!file.read(namesHeader.sh_offset, names.data(), names.size())) return std::nullopt;

    // Entry 0 is the reserved null section, never a named one.
    for (std::uint64_t i = 1; i < count; ++i) {
        Shdr section;
        if (!sectionHeader(i, section)) return std::nullopt;
        if (section.sh_name >= names.size()) continue;
        const char* start = names.data() + section.sh_name;
        const std::size_t room = names.size() - section.sh_name;
        const std::string_view sectionName(start, strnlen(start, room));
        if (sectionName.size() == room || sectionName != name) continue;  // unterminated, or another name
        // Such a section occupies no bytes in the file; the search ends here, even if a later
        // section has the same name.
        if (section.sh_type == SHT_NOBITS) return std::nullopt;
        // The cap comes before the allocation: a section of 100000 bytes with maxBytes 65535 gives
        // 65535 bytes.
        std::string contents(static_cast<std::size_t>(std::min<std::uint64_t>(section.sh_size, maxBytes)), '\0');
        if (!file.read(section.sh_offset, contents.data(), contents.size())) return std::nullopt;
        return contents;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> readElfSection(const std::string& path, std::string_view name, std::size_t maxBytes) {
    File file(path);
    unsigned char ident[EI_NIDENT];
    if (!file.read(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
    const unsigned char nativeData = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
    if (ident[EI_DATA] != nativeData) return std::nullopt;
    switch (ident[EI_CLASS]) {
        case ELFCLASS64: return findSection<Elf64_Ehdr, Elf64_Shdr>(file, name, maxBytes);
        case ELFCLASS32: return findSection<Elf32_Ehdr, Elf32_Shdr>(file, name, maxBytes);
        default: return std::nullopt;
    }
}

}  // namespace platform
