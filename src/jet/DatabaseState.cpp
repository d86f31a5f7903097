#include "jet/DatabaseState.h"

#include <algorithm>

#include "jet/CaseFold.h"
#include "readerclient/ReaderChoice.h"
#include "platform/text/CodePage.h"
#include "readerlink/JetFormat.h"

namespace jet {

bool isLinkedTable(const CatalogEntry& entry) {
    return entry.type == format::kObjectLinkedOdbcTable || entry.type == format::kObjectLinkedTable;
}

void DatabaseState::ensureOpen() const {
    if (!reader) throw engineFailure(EngineError::ObjectClosed);
}

const CatalogEntry* DatabaseState::findTable(std::u16string_view name) const {
    // A file may hold names that differ only in case: the one spelt exactly
    // so comes first.
    for (const CatalogEntry& entry : tables)
        if (entry.name == name) return &entry;
    for (const CatalogEntry& entry : tables)
        if (equalsIgnoringCase(entry.name, name)) return &entry;
    return nullptr;
}

std::shared_ptr<const TableInfo> DatabaseState::tableInfo(const CatalogEntry& entry) {
    if (auto kept = tableInfos_.find(entry.definitionPage); kept != tableInfos_.end()) return kept->second;
    auto info = std::make_shared<const TableInfo>(reader->table(entry));
    tableInfos_.emplace(entry.definitionPage, info);
    return info;
}

std::shared_ptr<const DatabaseDesign> DatabaseState::design() {
    if (!design_) design_ = std::make_shared<const DatabaseDesign>(reader->design());
    return design_;
}

EngineFailure readFailure(const ReadError& error, std::u16string_view path) {
    switch (error.failure()) {
    case ReadFailure::NotFound: return engineFailure(EngineError::FileNotFound, path);
    case ReadFailure::Folder: return engineFailure(EngineError::InvalidPath, path);
    case ReadFailure::NoPermission: return engineFailure(EngineError::NoAccess, path);
    case ReadFailure::PasswordProtected: return engineFailure(EngineError::BadPassword);
    case ReadFailure::ValueTooLarge: return engineFailure(EngineError::ValueTooLarge);
    case ReadFailure::ReaderLost: return engineFailure(EngineError::ReaderLost, path);
    case ReadFailure::NotADatabase:
    case ReadFailure::Damaged: break;
    }
    return engineFailure(EngineError::NotADatabase, path);
}

std::shared_ptr<const DatabaseDesign> databaseDesign(DatabaseState& db) {
    try {
        return db.design();
    } catch (const ReadError& error) {
        throw readFailure(error, db.path);
    }
}

platform::Variant databaseCollection(std::shared_ptr<DatabaseState> db, Collection::CountFn count,
                                     Collection::ItemFn item) {
    return platform::Variant::fromDispatch(std::make_shared<Collection>(
        [db, count = std::move(count)] {
            db->ensureOpen();
            return count();
        },
        [db, item = std::move(item)](const platform::Variant& index) {
            db->ensureOpen();
            return item(index);
        }));
}

std::shared_ptr<DatabaseState> openDatabaseState(const std::u16string& path, const std::u16string& password) {
    auto state = std::make_shared<DatabaseState>();
    state->path = path;
    try {
        state->reader = readerclient::openReaderAsConfigured(platform::wideToAnsi(path), password);
    } catch (const ReadError& error) {
        throw readFailure(error, path);
    }
    // Sorted by name ignoring case, then by name; each name is folded once,
    // and the sort moves the tables' numbers, not their names.
    const std::vector<CatalogEntry>& catalog = state->reader->catalog();
    std::vector<const CatalogEntry*> tables;
    std::vector<std::u16string> folded;
    for (const CatalogEntry& entry : catalog) {
        if (entry.type != format::kObjectTable && !isLinkedTable(entry)) continue;
        tables.push_back(&entry);
        folded.push_back(foldCase(entry.name));
    }
    std::vector<std::uint32_t> order(tables.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        if (const int c = folded[a].compare(folded[b]); c != 0) return c < 0;
        return tables[a]->name < tables[b]->name;
    };
    // A catalogue is mostly in order already (the tables as they were made,
    // a few system tables out of place): an insertion sort while it moves
    // no more than the tables' number, else a merge sort.
    std::size_t moves = 0;
    bool sorted = true;
    for (std::size_t i = 1; i < order.size() && sorted; ++i) {
        for (std::size_t at = i; at > 0 && before(order[at], order[at - 1]); --at) {
            std::swap(order[at], order[at - 1]);
            if (++moves > order.size()) {
                sorted = false;
                break;
            }
        }
    }
    if (!sorted) std::stable_sort(order.begin(), order.end(), before);
    state->tables.reserve(order.size());
    for (const std::uint32_t i : order) state->tables.push_back(*tables[i]);
    return state;
}

}  // namespace jet
