#pragma once
// What the objects of one open database share: its reader, its tables, and
// the columns and record count of each table read so far.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "jet/Collection.h"
#include "jet/Messages.h"
#include "readerlink/Reader.h"

namespace jet {

using namespace readerlink;

struct DatabaseState {
    std::u16string path;             // as the caller gave it, for messages
    std::shared_ptr<Reader> reader;  // null once the database is closed
    // The catalogue's tables (raw types 1, 4 and 6) ordered by name without
    // regard to case.
    std::vector<CatalogEntry> tables;

    // Throws the engine's failure when the database was closed.
    void ensureOpen() const;
    // The table of that name: spelt exactly so, else without regard to case;
    // null when there is none.
    const CatalogEntry* findTable(std::u16string_view name) const;
    // The columns and record count of a table (an entry of raw type 1): asked
    // of the reader the first time, then kept while the database is open, so
    // that its table definition and its record sets share one answer.
    // Fails with ReadError (and asks again next time).
    std::shared_ptr<const TableInfo> tableInfo(const CatalogEntry& entry);
    // The relationships and saved queries: asked of the reader the first
    // time, then kept while the database is open. Fails with ReadError (and
    // asks again next time).
    std::shared_ptr<const DatabaseDesign> design();

private:
    std::shared_ptr<const DatabaseDesign> design_;
    std::map<std::uint32_t, std::shared_ptr<const TableInfo>> tableInfos_;  // by definition page
};

// Opens the file at `path` (UTF-16, converted to the system code page for
// the file system); one with a database password only when `password` is
// that password. Throws EngineFailure.
std::shared_ptr<DatabaseState> openDatabaseState(const std::u16string& path, const std::u16string& password = {});

// The engine's failure for a read failure of the database at `path`.
EngineFailure readFailure(const ReadError& error, std::u16string_view path);

// The database's design (DatabaseState::design), a read failure raised as
// the engine's failure.
std::shared_ptr<const DatabaseDesign> databaseDesign(DatabaseState& db);

// A collection of the database's objects whose Count and Item fail as the
// engine's do once the database is closed.
platform::Variant databaseCollection(std::shared_ptr<DatabaseState> db, Collection::CountFn count,
                                     Collection::ItemFn item);

bool isLinkedTable(const CatalogEntry& entry);

}  // namespace jet
