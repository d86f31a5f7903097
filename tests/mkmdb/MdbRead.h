#pragma once
// Reads database files back through libmdb, the way the program reads them,
// for the tests of the writer.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mdbread {

struct Column {
    std::string name;
    int type = 0;
    int size = 0;
    int precision = 0;
    int scale = 0;
    bool autoLong = false;  // an incrementing AutoNumber
    bool autoUuid = false;  // a Replication ID the engine makes
};

// An index as libmdb reads it from the table definition.
struct Index {
    std::string name;
    int type = 0;                 // 1 primary key, 2 a relationship's own index
    unsigned flags = 0;           // 0x01 unique, 0x02 ignore nulls, 0x08 required, 0x80 always
    unsigned long firstPage = 0;  // the root page
    std::vector<int> columns;     // column numbers from 0, in key order
    std::vector<bool> ascending;
};

struct Field {
    bool null = true;
    std::string text;   // libmdb's text of the value (Yes/No: "1" or "0")
    std::string bytes;  // the stored bytes; Memo and OLE: the whole long value
};

struct Table {
    long declaredRows = 0;
    std::vector<Column> columns;
    std::vector<Index> indexes;
    std::vector<std::vector<Field>> rows;
};

struct Entry {
    std::string name;
    int type = 0;
    std::uint32_t flags = 0;
    unsigned long page = 0;
};

class Database {
public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool opened() const { return handle_ != nullptr; }
    // The header's database key and password bytes as libmdb decodes them.
    std::uint32_t databaseKey() const;
    std::vector<Entry> catalog() const;
    // The table with its records; empty when libmdb cannot read it.
    std::optional<Table> table(const std::string& name) const;

private:
    void* handle_ = nullptr;
};

}  // namespace mdbread
