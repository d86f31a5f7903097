#pragma once
// Reading in a separate process: a reader that hands every request to the
// reader program (tabulon-reader, see readerProgram), which opens the file
// and then, inside its sandbox, reads it with its own reader (src/reader)
// and may change nothing. The two talk over a socket pair (see
// ReaderProtocol.h); records come in batches, the next batch asked for while
// the engine works through the last.
//
// What the reader answers is held to what the file can hold: no catalogue
// or table of more rows than the file's size allows (three bytes a row), no
// more records than a table's row slots, and no message longer than the
// longest answer (ReaderProtocol.h).
//
// When the reader process dies, breaks the protocol, or does not give an
// answer whole within the timeout (30 seconds), it is ended and the call fails, as
// does every later call on that reader, with ReadError (ReaderLost), never
// Damaged: a record set passes over a record that is Damaged and reads on,
// but a lost reader ends the read. Other readers, and readers opened later,
// are not affected.

#include <chrono>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <sys/types.h>

#include "readerlink/Reader.h"
#include "readerlink/ReaderProtocol.h"

namespace readerclient {

using namespace readerlink;

// The reader program to start; empty (the default) means tabulon-reader in
// the folder of the running program (the build tree), else, when none is
// there, the one an installation puts in ../libexec/tabulon from that folder.
void setReaderProgram(const std::string& path);
std::string readerProgram();
// How long the reader process may take over each answer.
void setReaderTimeout(std::chrono::milliseconds timeout);
// Whether one reader process is kept started ahead, so that opening a file
// does not wait for a process to start: the first is started here, and the
// next after each open, once the application's event loop runs again. Off
// by default; false ends the one kept.
void keepReaderReady(bool keep);
// For tests: the process kept ready, or -1.
pid_t readyReaderProcessId();

class ReaderConnection;

class IsolatedReader : public Reader {
public:
    // Starts the reader process on the file; a database password goes to it
    // over the socket with the path. Fails with ReadError.
    explicit IsolatedReader(const std::string& path, const std::u16string& password = {});
    ~IsolatedReader() override;

    const std::vector<CatalogEntry>& catalog() const override { return catalog_; }
    TextFormat textFormat() const override { return textFormat_; }
    TableInfo table(const CatalogEntry& entry) override;
    std::unique_ptr<Cursor> records(const CatalogEntry& entry) override;
    void openAhead(const CatalogEntry& entry) override;
    std::vector<std::uint8_t> longValue(std::span<const std::uint8_t> field) override;
    // Asked for once; the answer is kept.
    DatabaseDesign design() override;

    // For tests: has the reader process try a change of the file system and
    // returns the error number it got (0 for success).
    int probeFileChange(protocol::FileChange change, const std::string& path, const std::string& other = {});
    // For tests: has the reader process try a call its sandbox refuses and
    // returns the error number it got (0 for success).
    int probeCall(protocol::ForbiddenCall call, const std::string& path = {});
    // For tests: makes the reader process die, or stop answering.
    void probeCrash();
    void probeStall();
    pid_t processId() const;
    // For tests: how many requests of a kind were sent to the reader process.
    std::uint64_t requestsSent(protocol::Kind kind) const;

private:
    std::shared_ptr<ReaderConnection> process_;
    std::vector<CatalogEntry> catalog_;
    TextFormat textFormat_;
    // The most rows the file can hold.
    std::uint64_t mostRows_ = 0;
    // The reader's answer for a table's definition (kept: see tables_).
    const TableInfo& tableAnswer(const CatalogEntry& entry, std::uint64_t ticket);

    // The tables' definitions as the reader gave them, by definition page:
    // asked for once, and what a cursor over a table must keep to (its
    // records have as many fields as the table has columns, and no more
    // come than its row slots).
    std::map<std::uint32_t, TableInfo> tables_;
    // The database's design, once the reader gave it.
    std::optional<DatabaseDesign> design_;
    // The number of the next cursor opened (the program numbers them, so
    // that it can ask for a cursor's records with its opening).
    std::uint32_t nextCursor_ = 1;
    // A cursor's opening asked for: the tickets of the table's definition
    // (when it was asked for with it), of the opening and of the first
    // batch.
    struct Opening {
        std::optional<std::uint64_t> definition;
        std::uint64_t opening = 0;
        std::uint64_t firstBatch = 0;
        std::uint32_t id = 0;
    };
    Opening askToOpen(const CatalogEntry& entry);
    void closeCursor(std::uint32_t id) noexcept;
    // Lets go of the opening asked for ahead, if any.
    void dropAhead() noexcept;
    // The opening asked for ahead (openAhead), by definition page.
    std::optional<std::pair<std::uint32_t, Opening>> ahead_;
};

}  // namespace readerclient
