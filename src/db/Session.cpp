#include "db/Session.h"

#include <utility>

#include "db/EngineDatabase.h"
#include "db/Failure.h"
#include "db/ValueText.h"
#include "jet/Engine.h"
#include "jet/Messages.h"
#include "platform/automation/OleAuto.h"
#include "platform/errors/Exception.h"

namespace db {

using namespace platform;

std::string TableEntry::text(TextForm form) const { return valueToText(name, form); }

Session::Session(std::string path, std::string connect) : path_(std::move(path)), connect_(std::move(connect)) {
    engine_ = createOleObject(jet::kEngineProgId);
    open();
    const std::vector<Variant> none;
    forEachTableDef(database_, [&](std::int32_t index, std::uint32_t attributes, const Variant& tableDef) {
        TableEntry entry;
        entry.index = index;
        entry.user = !isSystemObject(attributes);
        oleGetInto(tableDef, "Name", none, entry.name);
        if (entry.user) userTables_.push_back(entry);
        tables_.push_back(std::move(entry));
    });
}

Session::~Session() {
    try {
        oleProc(database_, "Close");
    } catch (...) {
        // Closing lets go of the reader, which ends by itself anyway.
    }
}

void Session::open() {
    database_ = openDatabase(engine_, path_, connect_);
    lost_ = false;
}

namespace {

// The engine's failure for a table that is not there.
[[noreturn]] void notThere() {
    throw EOleException(wideToAnsi(jet::engineFailure(jet::EngineError::ItemNotFound).description),
                        jet::engineCode(jet::EngineError::ItemNotFound));
}

bool sameName(const Variant& a, const Variant& b) { return a.vt == VT_BSTR && b.vt == VT_BSTR && a.bstr == b.bstr; }

}  // namespace

TableEntry Session::find(const std::string& name) {
    try {
        if (lost_) open();
        const Variant spelt = oleGet(oleGet(database_, "TableDefs", OleArgs().str(name)), "Name");
        for (const TableEntry& entry : tables_)
            if (sameName(entry.name, spelt)) return entry;
    } catch (...) {
        noteFailure();
        throw;
    }
    notThere();
}

Variant Session::tableDef(const TableEntry& table) {
    if (!lost_) return oleGet(database_, "TableDefs", OleArgs().int32(table.index));
    open();
    // The file is read again from its start: the table at that place must
    // be the one listed.
    Variant again = oleGet(database_, "TableDefs", OleArgs().int32(table.index));
    if (!sameName(oleGet(again, "Name"), table.name)) notThere();
    return again;
}

void Session::noteFailure() noexcept {
    if (currentFailure() == Failure::ReaderLost) lost_ = true;
}

void Session::loadTable(const TableEntry& table, TableSink& sink, RecordCalls calls, const TableEntry* next) {
    try {
        const Variant definition = tableDef(table);
        // The record set first: the engine then asks its reader for the
        // table's definition, cursor and first records at once.
        const Variant recordset = oleCall(definition, "OpenRecordset", OleArgs().int32(kTableRecordset));
        // The next table made ready by the reader while this one goes to
        // the sink (its first records are here already; later ones wait
        // behind no more than the next table's opening).
        if (next != nullptr) {
            try {
                oleProc(oleGet(database_, "TableDefs", OleArgs().int32(next->index)), "OpenAhead");
            } catch (...) {
                // Only a hint: the next table's own reading meets what
                // went wrong.
            }
        }
        readTable(definition, [&] { return recordset; }, sink, calls);
    } catch (...) {
        noteFailure();
        throw;
    }
}

std::vector<FieldDefinition> Session::fieldDefinitions(const TableEntry& table, TextForm form) {
    std::vector<FieldDefinition> fields;
    try {
        addFieldDefinitions(tableDef(table), fields, form);
    } catch (...) {
        noteFailure();
        throw;
    }
    return fields;
}

TableDesign Session::design(const TableEntry& table) {
    try {
        return readTableDesign(tableDef(table));
    } catch (...) {
        noteFailure();
        throw;
    }
}

std::vector<RelationDesign> Session::relations() {
    try {
        if (lost_) open();
        return readRelations(database_);
    } catch (...) {
        noteFailure();
        throw;
    }
}

std::vector<QueryDesign> Session::queries() {
    try {
        if (lost_) open();
        return readQueries(database_);
    } catch (...) {
        noteFailure();
        throw;
    }
}

std::string Session::designDamage() {
    try {
        if (lost_) open();
        return readDesignDamage(database_);
    } catch (...) {
        noteFailure();
        throw;
    }
}

}  // namespace db
