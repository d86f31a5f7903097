// A database file read by the reader's own decoding, as the reader process
// reads it for the engine: the catalogue, then each table's columns and
// design (its indexes within its columns), every record and every long
// value of its records, and the database's relationships and saved queries. No engine, no value texts:
// the parsing of the file alone, as fast as it goes.

#include <sys/mman.h>
#include <unistd.h>

#include "inputs/FuzzInputs.h"
#include "reader/MdbReader.h"
#include "readerlink/JetFormat.h"

namespace fuzzing {

namespace {

using namespace readerlink;

void readTable(Reader& reader, const CatalogEntry& entry) {
    const TableInfo info = reader.table(entry);
    if (info.recordCount > info.rowSlots) throw std::logic_error("a record count above the row slots");
    for (const Index& index : info.indexes) {
        if (index.columns.empty()) throw std::logic_error("an index of no column");
        for (const IndexColumn& column : index.columns)
            if (column.column >= info.columns.size()) throw std::logic_error("an index of a column not there");
    }
    auto cursor = reader.records(entry);
    Record record;
    std::uint64_t records = 0;
    while (cursor->next(record)) {
        if (++records > info.rowSlots) throw std::logic_error("more records than the row slots");
        if (record.fields.size() != info.columns.size()) throw std::logic_error("a record of other columns");
        for (std::size_t c = 0; c < info.columns.size(); ++c) {
            const FieldSpan& field = record.fields[c];
            if (field.null) continue;
            if (field.offset > record.bytes.size() || field.size > record.bytes.size() - field.offset)
                throw std::logic_error("a field outside its record");
            const columnkind::ColumnKind kind = info.columns[c].kind;
            if (kind != columnkind::ColumnKind::Memo && kind != columnkind::ColumnKind::OleObject) continue;
            try {
                (void)reader.longValue(std::span(record.bytes).subspan(field.offset, field.size));
            } catch (const ReadError&) {
                // A value that cannot be read; the record's others still can.
            }
        }
    }
}

}  // namespace

void readReaderBytes(std::span<const std::uint8_t> bytes) {
    // The file in memory, named through this process's descriptor.
    static const int fd = memfd_create("tabulon-fuzz", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("no file in memory");
    try {
        const std::unique_ptr<Reader> reader = reader::openReader(path);
        for (const CatalogEntry& entry : reader->catalog()) {
            if (entry.type != format::kObjectTable) continue;
            try {
                readTable(*reader, entry);
            } catch (const ReadError&) {
                // A table that cannot be read; the others still can.
            }
        }
        // Damage of the design is in its answer, never thrown.
        const DatabaseDesign design = reader->design();
        if (design.damaged == design.damage.empty()) throw std::logic_error("damage not said, or said of none");
        for (const Relationship& relationship : design.relationships)
            if (relationship.columns.empty()) throw std::logic_error("a relationship of no column");
    } catch (const ReadError&) {
    }
}

}  // namespace fuzzing
