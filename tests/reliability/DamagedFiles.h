#pragma once
// Databases written by mkmdb for a test and then damaged by patching bytes:
// a zeroed data page, two pages swapped or one copied over another, a long
// value whose rows run in a loop, a record count the table does not have, a
// record's slot made to point at another record.

#include <cstdint>
#include <string>
#include <vector>

#include "mkmdb/Damage.h"

namespace testsupport {

using namespace mkmdb::damage;

constexpr std::size_t kPageSize = 4096;

// A database with the table "items" (id, name, note: a memo), `rows`
// records, a table "other" of 400 records on pages of its own, and a table
// "empty" without records. `memoRow` (when not negative) gets a memo over
// several long value pages.
struct DamageBase {
    std::string bytes;
    std::uint32_t itemsPage = 0;  // definition page of "items"
    std::uint32_t otherPage = 0;  // of "other"
    std::uint32_t emptyPage = 0;  // of "empty"
    int rows = 0;
};
DamageBase writeDamageBase(const std::string& path, int rows, int memoRow = -1);

std::uint32_t u32At(const std::string& bytes, std::size_t at);
void putU32(std::string& bytes, std::size_t at, std::uint32_t value);

// Where the reference of the long memo of "items" lies (npos when not found).
std::size_t memoReference(const std::string& bytes, std::uint32_t itemsPage);

// Makes the long value chain of "items" row `memoRow` come back to its
// first row after its second; with `claimedLength`, the reference also
// claims that many bytes.
void loopLongValueChain(std::string& bytes, std::uint32_t itemsPage, std::uint32_t claimedLength = 0);

}  // namespace testsupport
