#include "jet/DatabaseState.h"

#include <algorithm>

#include "jet/CaseFold.h"
#include "jet/ReaderChoice.h"
#include "platform/CodePage.h"

namespace jet {

namespace {
constexpr std::int32_t kLocalTable = 1;
constexpr std::int32_t kLinkedOdbcTable = 4;
constexpr std::int32_t kLinkedTable = 6;
}  // namespace

bool isLinkedTable(const CatalogEntry& entry) {
    return entry.type == kLinkedOdbcTable || entry.type == kLinkedTable;
}

void DatabaseState::ensureOpen() const {
    if (!reader) throw engineFailure(EngineError::ObjectClosed);
}

const CatalogEntry* DatabaseState::findTable(std::u16string_view name) const {
    for (const CatalogEntry& entry : tables)
        if (equalsIgnoringCase(entry.name, name)) return &entry;
    return nullptr;
}

EngineFailure readFailure(const ReadError& error, std::u16string_view path) {
    switch (error.failure()) {
    case ReadFailure::NotFound: return engineFailure(EngineError::FileNotFound, path);
    case ReadFailure::Folder: return engineFailure(EngineError::InvalidPath, path);
    case ReadFailure::NoPermission: return engineFailure(EngineError::NoAccess, path);
    case ReadFailure::PasswordProtected: return engineFailure(EngineError::BadPassword);
    case ReadFailure::NotADatabase:
    case ReadFailure::Damaged: break;
    }
    return engineFailure(EngineError::NotADatabase, path);
}

std::shared_ptr<DatabaseState> openDatabaseState(const std::u16string& path) {
    auto state = std::make_shared<DatabaseState>();
    state->path = path;
    try {
        state->reader = openReaderAsConfigured(platform::wideToAnsi(path));
    } catch (const ReadError& error) {
        throw readFailure(error, path);
    }
    for (const CatalogEntry& entry : state->reader->catalog())
        if (entry.type == kLocalTable || isLinkedTable(entry)) state->tables.push_back(entry);
    std::stable_sort(state->tables.begin(), state->tables.end(),
                     [](const CatalogEntry& a, const CatalogEntry& b) { return lessIgnoringCase(a.name, b.name); });
    return state;
}

}  // namespace jet
