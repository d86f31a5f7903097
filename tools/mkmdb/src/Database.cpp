#include "mkmdb/Database.h"

namespace mkmdb {

void write(const std::string& path, const Database& database) {
    DatabaseWriter writer(path, database.options);
    for (const Table& table : database.tables) {
        TableWriter& t = writer.addTable(table.description);
        for (const Row& row : table.rows) t.addRow(row);
    }
    for (const CatalogEntry& entry : database.entries) writer.addCatalogEntry(entry);
    for (const Relationship& relationship : database.relationships) writer.addRelationship(relationship);
    for (const Query& query : database.queries) writer.addQuery(query);
    writer.finish();
}

}  // namespace mkmdb
