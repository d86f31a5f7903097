#pragma once
// Helpers for the engine's tests: everything goes through the caller's side
// of automation, as the program calls the engine.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/automation/OleAuto.h"
#include "platform/automation/Variant.h"

namespace jettest {

// Enters the apartment and registers the engine.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

platform::Variant openDatabase(const std::string& path);
// The message of the error `f` raises, or "(no error)".
std::string messageOf(const std::function<void()>& f);

// TableDefs in the engine's order: name and Attributes.
std::vector<std::pair<std::string, std::uint32_t>> tableDefs(const platform::Variant& db);
std::vector<std::string> fieldNames(const platform::Variant& db, const std::string& table);
// Every record of a table-type record set, each value read as Fields(name).Value.
std::vector<std::vector<platform::Variant>> readRecords(const platform::Variant& db, const std::string& table);

// A value's kind and exact payload as text ("I4 7", "Str abc", "Null", ...),
// so that expected and actual values compare and print readably.
std::string describe(const platform::Variant& v);
std::vector<std::vector<std::string>> describe(const std::vector<std::vector<platform::Variant>>& rows);

// Expected values.
platform::Variant Str(const char16_t* text);
platform::Variant I2(std::int16_t v);
platform::Variant I4(std::int32_t v);
platform::Variant UI1(std::uint8_t v);
platform::Variant R8(double v);
platform::Variant Cy(std::int64_t tenThousandths);
platform::Variant Bool(bool v);
platform::Variant Dec(bool negative, std::uint64_t magnitude, std::uint8_t scale);
platform::Variant Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
inline platform::Variant Null() { return platform::Variant::null(); }

// 64-bit FNV-1a of bytes, to compare long values with a reference.
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes);

}  // namespace jettest
