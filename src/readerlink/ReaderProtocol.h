#pragma once
// The messages between the engine and its reader process (see
// ReaderProcess.h). The engine sends requests; the reader answers each
// request that has an answer, in the order the requests came, with the
// answer's kind or kError.
//
// The first request is kOpenFile, and only the first: the reader opens the
// file and answers kOpened (the text format and the catalogue), kError, or
// kNeedsCodePage.

#include <cstdint>
#include <string>
#include <vector>

#include "readerlink/Reader.h"
#include "readerlink/Wire.h"

namespace readerlink::protocol {

enum Kind : std::uint8_t {
    // Requests.
    kTable = 1,        // u32 definition page -> kTableInfo
    kOpenCursor = 2,   // u32 definition page, u32 cursor (numbered by the program) -> kCursor
    kNext = 3,         // u32 cursor, u32 most records -> kRecords
    kCloseCursor = 4,  // u32 cursor; no answer
    kLongValue = 5,    // u32 offset, bytes of the field -> kBytes: u32 length, bytes (a part)
    kOpenFile = 6,     // path, password (UTF-16, empty for none), u32 code page (0 for none) -> kOpened or kNeedsCodePage
    kDesign = 7,       // no arguments -> kDesignInfo
    // Requests that show the reader's restriction and the engine's handling
    // of a reader that fails; the program itself never sends them.
    kProbeFileChange = 16,  // u8 change, path, path -> kStatus (0 or the error number)
    kProbeCrash = 17,       // no answer: the reader dies
    kProbeStall = 18,       // no answer: the reader stops answering
    kProbeCall = 19,        // u8 ForbiddenCall, path -> kStatus (0 or the error number)
    // Answers.
    kOpened = 64,     // text format, u32 count, catalogue entries
    kTableInfo = 65,  // u32 record count, u32 stored count, u32 row slots, u8 1 when damaged, u32 count, columns
                      // (each: name, u8 kind (its number in columnkind/ColumnKind.h), u32 size, u8 precision,
                      // u8 scale, u8 1 when required, u8 kAuto bits, properties), u32 count, indexes (each:
                      // name, u8 kIndex bits, u32 count, columns (each: u32 place in the columns, u8 1 when
                      // descending)), the table's properties, design damage; properties are a u32 count, then
                      // each: name, u8 kind, text, bytes
    kCursor = 66,     // u32 cursor, u32 column count
    kRecords = 67,    // u32 count, records, u8 kRecordsEnd | kRecordsDamaged
    kBytes = 68,      // bytes
    kStatus = 69,     // i32
    kError = 70,      // u8 ReadFailure, detail
    // The file is an Access 97 file whose code page's converters the reader
    // did not load (u32 the code page, one of format::kStoredCodePages); the
    // reader ends, and a new one is asked to open the file, naming it.
    kNeedsCodePage = 71,
    // The design: u32 count, relationships (each: name, table, referenced table, u32 flags, u32 count,
    // columns (each: column, referenced column)), u32 count, queries (each: name, i32 object id, u32 flags,
    // u32 count, rows (each: u8 attribute, u8 1 when Flag is Null, i32 flag, name 1, name 2, expression,
    // bytes of Order)), u8 1 when damaged, damage
    kDesignInfo = 72,
};

// The longest answer the reader sends: a batch of records holds about
// 1 MB, a table's columns and the catalogue far less, and a long value
// comes in parts of kLongValuePart bytes from the offset asked for (the
// reader keeps the value it built for the requests of its other parts). A
// longer message is a broken protocol, refused before it is read.
constexpr std::size_t kLongestAnswer = std::size_t{16} << 20;
constexpr std::uint32_t kLongValuePart = std::uint32_t{8} << 20;

// The bits of a column's AutoNumber byte and of an index's flags byte in
// a kTableInfo answer.
constexpr std::uint8_t kAutoIncrement = 1;
constexpr std::uint8_t kAutoReplicationId = 2;
constexpr std::uint8_t kIndexPrimary = 1;
constexpr std::uint8_t kIndexUnique = 2;
constexpr std::uint8_t kIndexIgnoreNulls = 4;
constexpr std::uint8_t kIndexRequired = 8;
constexpr std::uint8_t kIndexForeign = 16;

// The bits of a kRecords answer's last byte: the last record has been
// sent; the cursor has passed over a part of the table it could not read.
constexpr std::uint8_t kRecordsEnd = 1;
constexpr std::uint8_t kRecordsDamaged = 2;

// The changes kProbeFileChange tries.
enum class FileChange : std::uint8_t {
    Create,        // create a new file at the first path
    OpenForWrite,  // open the first path for writing
    Remove,        // remove the first path
    Rename,        // rename the first path to the second
    MakeFolder,    // make a folder at the first path
    Truncate,      // cut the first path to nothing
    ChangeMode,    // make the first path writable by all
    Link,          // make the second path a symbolic link to the first
};

// The calls kProbeCall tries, each one the reader's sandbox refuses.
enum class ForbiddenCall : std::uint8_t {
    OpenForReading,  // open the path for reading
    OpenAtForReading,  // the same through openat
    Execute,         // start the program at the path
    TraceParent,     // attach to the parent process as a debugger
    SignalParent,    // send signal 0 to the parent process
    NewSocket,       // make a network socket
    MemoryFile,      // make an anonymous memory file
    NewMount,        // begin a new mount (fsopen)
    Mount,           // mount a tmpfs on the path
    NewProcess,      // start a new process (fork)
    ExecutableMemory,  // map memory that may be executed
    RaiseLimit,      // raise the address space limit again
    // fcntl commands (on the socket, descriptor 3, or the open database):
    SetOwner,        // send the socket's signals to the parent process (F_SETOWN)
    SetSignal,       // make the socket's signal SIGKILL (F_SETSIG)
    AsyncSignals,    // turn on the socket's signals (F_SETFL with O_ASYNC)
    Lease,           // take a read lease of the database (F_SETLEASE)
    Lock,            // take a read lock of the database (F_SETLK)
    OpenFileLock,    // the same as a lock of the open file (F_OFD_SETLK)
    PipeSize,        // change the size of the socket's buffer as a pipe's (F_SETPIPE_SZ)
    DuplicateAbove,  // a duplicate of the socket numbered 10 or more (F_DUPFD)
    // The status of the path, without opening it:
    StatEmptyPathFlag,  // newfstatat with AT_EMPTY_PATH (the flag of a descriptor's status)
    Stat,               // stat
    StatLink,           // lstat
    StatX,              // statx with AT_EMPTY_PATH
    OldStat,            // the stat system call of old
    Access,             // access (whether it exists)
    Count
};

void putTextFormat(wire::Writer& out, const TextFormat& format);
TextFormat getTextFormat(wire::Reader& in);
void putCatalog(wire::Writer& out, const std::vector<CatalogEntry>& catalog);
// A catalogue of at most `most` entries.
std::vector<CatalogEntry> getCatalog(wire::Reader& in, std::uint64_t most = UINT64_MAX);
// A table whose record count is no more than its row slots.
void putTableInfo(wire::Writer& out, const TableInfo& info);
// A table whose record count is no more than its row slots, each column of
// a known kind.
TableInfo getTableInfo(wire::Reader& in);
// A table's design (indexes, properties) too long for an answer is left
// out of it: the table's answer then says so in its design damage.
TableInfo withinAnswer(const TableInfo& info);
// A database's design, whatever its size: what does not fit in an answer
// is left out and the damage says so.
void putDatabaseDesign(wire::Writer& out, const DatabaseDesign& design);
// A design whose every count lies within the message.
DatabaseDesign getDatabaseDesign(wire::Reader& in);
// A record whose fields that are not null lie within its bytes.
void putRecord(wire::Writer& out, const Record& record);
// Reads a record into `record` (reusing its buffers), checking that it has
// `columns` fields that lie within its bytes. Throws wire::WireError.
void getRecord(wire::Reader& in, std::size_t columns, Record& record);
void putError(wire::Writer& out, ReadFailure failure, const std::string& detail);
// Throws the ReadError an kError answer carries (its kind already read).
[[noreturn]] void throwError(wire::Reader& in);

}  // namespace readerlink::protocol
