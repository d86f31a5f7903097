// A database file read the way the program reads it: the table list, then
// each table's field names and every record's cell texts.

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "db/EngineValue.h"
#include "db/ValueText.h"
#include "inputs/FuzzInputs.h"
#include "platform/automation/OleAuto.h"
#include "platform/errors/Exception.h"

namespace fuzzing {

namespace {

using platform::OleArgs;
using platform::Variant;

// A value's cell text; a value without one raises the program's error.
void cellText(const Variant& value) {
    // Caught per value, so one value without a text does not end the reading of its table. Other
    // kinds of exception pass through and count as findings.
    try {
        (void)db::fieldValueToCellText(value);
    } catch (const platform::Exception&) {
    }
}

// Goes by the field names found in the table definition, not by position in the recordset. The
// record count is fetched and converted only to exercise that path; the loop itself relies on EOF.
// An error outside cellText ends this table and is caught by readDatabaseFile.
void readTable(const Variant& database, const Variant& tableDef) {
    const std::string name = db::valueToText(platform::oleGet(tableDef, "Name"));
    const Variant fields = platform::oleGet(tableDef, "Fields");
    const std::int64_t count = db::engineInteger(platform::oleGet(fields, "Count"));
    std::vector<Variant> names;
    for (std::int64_t i = 0; i < count; ++i)
        names.push_back(platform::oleGet(platform::oleGet(tableDef, "Fields", OleArgs().int32(static_cast<int>(i))), "Name"));
    const Variant recordset = platform::oleCall(database, "OpenRecordset", OleArgs().str(name).int32(1));
    (void)db::engineInteger(platform::oleGet(recordset, "RecordCount"));
    std::vector<Variant> byName(1);
    while (!db::engineBoolean(platform::oleGet(recordset, "EOF"))) {
        for (const Variant& field : names) {
            byName[0] = field;
            cellText(platform::oleGet(platform::oleGet(recordset, "Fields", byName), "Value"));
        }
        platform::oleProc(recordset, "MoveNext");
    }
    platform::oleProc(recordset, "Close");
}

}  // namespace

// Errors are caught at three levels: a value in cellText, a table inside the loop, and here the
// file as a whole, such as one that does not open.
void readDatabaseFile(const std::string& path) {
    try {
        const Variant engine = platform::createOleObject("DAO.DBEngine.36");
        const Variant database = platform::oleCall(engine, "OpenDatabase", OleArgs().str(path).boolean(false).boolean(true));
        const Variant defs = platform::oleGet(database, "TableDefs");
        const std::int64_t count = db::engineInteger(platform::oleGet(defs, "Count"));
        for (std::int64_t i = 0; i < count; ++i) {
            try {
                readTable(database, platform::oleGet(database, "TableDefs", OleArgs().int32(static_cast<int>(i))));
            } catch (const platform::Exception&) {
                // A table that cannot be read; the others still can.
            }
        }
        platform::oleProc(database, "Close");
    } catch (const platform::Exception&) {
    }
}

void readDatabaseBytes(std::span<const std::uint8_t> bytes) {
    // Made once per process and reused for each input. The process id keeps fuzzers running side
    // by side off each other's file; process 42 without TMPDIR uses /tmp/tabulon-fuzz-42.mdb.
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/tabulon-fuzz-" + std::to_string(getpid()) +
               ".mdb";
    }();
    {
        // The inner block closes the stream, so the bytes are flushed before the reader opens the
        // file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    readDatabaseFile(path);
    std::remove(path.c_str());
}

}  // namespace fuzzing
