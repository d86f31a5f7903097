#pragma once
// Damage done to the bytes of a written file, for tests and fuzzing seeds:
// the page-level faults a reader must report instead of reading lies (a
// record count changed, pages exchanged or copied over others, a slot made
// to point at another record). Pages are numbered as in the file.

#include <cstdint>
#include <string>
#include <vector>

namespace mkmdb::damage {

// The data pages whose owner is the table defined on `definitionPage`.
std::vector<std::uint32_t> dataPagesOf(const std::string& bytes, std::uint32_t definitionPage);
// The first definition page after the catalogue's that defines one of the
// engine's own tables (0 when there is none).
std::uint32_t systemDefinitionPage(const std::string& bytes);
// The record count the definition on `definitionPage` stores, and a new one.
std::uint32_t recordCount(const std::string& bytes, std::uint32_t definitionPage);
void setRecordCount(std::string& bytes, std::uint32_t definitionPage, std::uint32_t count);
// Where the bytes of row `slot` of `page` start, from the file's start.
std::size_t rowStart(const std::string& bytes, std::uint32_t page, unsigned slot);
// Exchanges two pages, or copies one over another.
void swapPages(std::string& bytes, std::uint32_t a, std::uint32_t b);
void copyPage(std::string& bytes, std::uint32_t from, std::uint32_t to);
// Makes row slot `slot` of `page` a moved record whose bytes are those of
// slot `target` of the same page, a record of its own.
void pointSlotAtRecord(std::string& bytes, std::uint32_t page, unsigned slot, unsigned target);

}  // namespace mkmdb::damage
