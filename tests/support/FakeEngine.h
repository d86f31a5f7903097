#pragma once
// A database engine made of scripted objects, registered under the engine's
// ProgID, for the cases that no real file gives: any flag word, record counts
// that differ from the records visited, failures at any call.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/automation/Variant.h"
#include "support/ScriptedDispatch.h"

namespace testsupport {

struct FakeTable {
    FakeTable(std::u16string n, std::int32_t a = 0) : name(std::move(n)), attributes(a) {}
    std::u16string name;
    std::int32_t attributes = 0;
    std::vector<platform::Variant> fieldNames;  // usually strings
    std::vector<std::vector<platform::Variant>> records;
    std::optional<std::int32_t> recordCount;  // the records' number unless set
    bool damaged = false;                     // the record set's Damaged
};

struct FakeEngine {
    std::vector<FakeTable> tables;
    // Called with "Object.Member" (e.g. "Database.OpenRecordset",
    // "Recordset.MoveNext") before each call; throw a Fault to fail there.
    std::function<void(const std::string& call)> hook;
    std::vector<std::string> calls;  // every call made, in order
    std::vector<std::string> openedPaths;
    int liveObjects = 0;             // engine objects not yet released

    // Registers this engine under "DAO.DBEngine.36" and enters the
    // apartment; the destructor of the guard undoes both.
    struct Registration {
        ~Registration();
    };
    std::unique_ptr<Registration> install();
};

}  // namespace testsupport
