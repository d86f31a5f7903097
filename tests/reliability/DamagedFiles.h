#pragma once
// Databases written by mkmdb for a test and then damaged by patching bytes:
// a zeroed data page, two pages swapped or one copied over another, a long
// value whose rows run in a loop, a record count the table does not have, a
// record's slot made to point at another record.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

constexpr std::size_t kPageSize = 4096;

// A database with the table "items" (id, name, note: a memo), `rows`
// records, and a table "other" of 400 records on pages of its own. `memoRow`
// (when not negative) gets a memo over several long value pages.
struct DamageBase {
    std::string bytes;
    std::uint32_t itemsPage = 0;  // definition page of "items"
    std::uint32_t otherPage = 0;  // of "other"
    int rows = 0;
};
DamageBase writeDamageBase(const std::string& path, int rows, int memoRow = -1);

std::uint32_t u32At(const std::string& bytes, std::size_t at);
void putU32(std::string& bytes, std::size_t at, std::uint32_t value);
// The data pages whose owner is the table defined on `definitionPage`.
std::vector<std::uint32_t> dataPagesOf(const std::string& bytes, std::uint32_t definitionPage);
// Where the bytes of row `slot` of `page` start.
std::size_t rowStart(const std::string& bytes, std::uint32_t page, unsigned slot);
// The first definition page after the catalogue's that defines one of the
// engine's own tables (mkmdb writes MSysACEs and others).
std::uint32_t systemDefinitionPage(const std::string& bytes);
// Exchanges two pages, or copies one over another.
void swapPages(std::string& bytes, std::uint32_t a, std::uint32_t b);
void copyPage(std::string& bytes, std::uint32_t from, std::uint32_t to);
// Makes row slot `slot` of `page` a moved record whose bytes are those of
// slot `target` of the same page, a record of its own.
void pointSlotAtRecord(std::string& bytes, std::uint32_t page, unsigned slot, unsigned target);

// The record count that the definition on `definitionPage` declares.
constexpr std::size_t kRecordCountOffset = 16;

// Where the reference of the long memo of "items" lies (npos when not found).
std::size_t memoReference(const std::string& bytes, std::uint32_t itemsPage);

// Makes the long value chain of "items" row `memoRow` come back to its
// first row after its second; with `claimedLength`, the reference also
// claims that many bytes.
void loopLongValueChain(std::string& bytes, std::uint32_t itemsPage, std::uint32_t claimedLength = 0);

}  // namespace testsupport
