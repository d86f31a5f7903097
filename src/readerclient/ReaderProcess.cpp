#include "readerclient/ReaderProcess.h"

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "readerclient/ReaderConnection.h"
#include "readerclient/SpareReader.h"
#include "readerlink/ByteOrder.h"
#include "readerlink/JetFormat.h"
#include "readerlink/Wire.h"

namespace readerclient {

using namespace readerlink;

namespace {

using namespace protocol;

// Records asked for in the first batch of a cursor, and in later ones.
constexpr std::uint32_t kFirstBatch = 256;
constexpr std::uint32_t kLaterBatch = 4096;

// The most rows the file at `path` can hold: each takes at least three of
// its bytes (two of its page's slot table, one of row). The catalogue's
// objects and a table's records are rows. 0 when the file is not there.
std::uint64_t mostRowsOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size < 0) return 0;
    return static_cast<std::uint64_t>(st.st_size) / 3;
}

}  // namespace

namespace {

// Asks for the next batch of at most `most` records of the cursor `id`.
std::uint64_t askForRecords(ReaderConnection& process, std::uint32_t id, std::uint32_t most) {
    wire::Writer request(kNext);
    request.u32(id);
    request.u32(most);
    return process.send(request, true);
}

// The records of a cursor in the reader process, a batch at a time.
class IsolatedCursor : public Cursor {
public:
    // No more than `mostRecords` come: the row slots the reader counted for
    // the table, which no reading of it exceeds.
    // `firstBatch` is the ticket of the request for its first batch, sent
    // with the cursor's opening.
    IsolatedCursor(std::shared_ptr<ReaderConnection> process, std::uint32_t id, std::size_t columns,
                   std::uint32_t mostRecords, std::uint64_t firstBatch)
        : process_(std::move(process)), id_(id), columns_(columns), pending_(firstBatch), left_(0),
          mostLeft_(mostRecords) {}

    ~IsolatedCursor() override {
        if (pending_) process_->forget(*pending_);
        wire::Writer close(kCloseCursor);
        close.u32(id_);
        process_->sendQuietly(close);
    }

    bool damaged() const override { return damaged_; }

    bool next(Record& record) override {
        while (left_ == 0) {
            if (end_) return false;
            if (!pending_) ask(kLaterBatch);
            const std::uint64_t ticket = *pending_;
            pending_.reset();
            process_->answer(ticket, batch_);
            try {
                in_ = wire::Reader(batch_);
                if (in_.kind() != kRecords || batch_.size() < 6) throw wire::WireError("not records");
                left_ = in_.u32();
                if (left_ > mostLeft_) throw wire::WireError("more records than the table's row slots");
                mostLeft_ -= left_;
                const std::uint8_t flags = batch_.back();
                if ((flags & ~(kRecordsEnd | kRecordsDamaged)) != 0) throw wire::WireError("unknown flags");
                end_ = (flags & kRecordsEnd) != 0;
                damaged_ = damaged_ || (flags & kRecordsDamaged) != 0;
            } catch (const wire::WireError&) {
                process_->fail("sent a message that does not hold together");
            }
            if (!end_) ask(kLaterBatch);
        }
        try {
            getRecord(in_, columns_, record);
        } catch (const wire::WireError&) {
            process_->fail("sent a record that does not hold together");
        }
        --left_;
        return true;
    }

private:
    void ask(std::uint32_t most) { pending_ = askForRecords(*process_, id_, most); }

    std::shared_ptr<ReaderConnection> process_;
    std::uint32_t id_;
    std::size_t columns_;
    std::optional<std::uint64_t> pending_;
    std::vector<std::uint8_t> batch_;
    wire::Reader in_{{}};
    std::uint32_t left_;      // records of the batch not yet taken
    std::uint32_t mostLeft_;  // records that may still come after the batch
    bool end_ = false;
    bool damaged_ = false;
};

}  // namespace

IsolatedReader::IsolatedReader(const std::string& path, const std::u16string& password) {
    const std::string program = readerProgram();
    process_ = takeReader(program);
    std::uint64_t opening = process_->open(path, password);
    startSpareReaderLater(program);
    // What the reader answers is bounded by the file, which it cannot change.
    mostRows_ = mostRowsOf(path);
    std::vector<std::uint8_t> opened = process_->answer(opening);
    // An Access 97 file whose code page the reader had not loaded: once, a
    // new reader that loads it first (one of the code pages a reader loads,
    // whatever the first one said).
    if (!opened.empty() && opened.front() == kNeedsCodePage) {
        std::uint16_t codePage = 0;
        try {
            wire::Reader in(opened);
            in.kind();
            const std::uint32_t named = in.u32();
            if (!in.atEnd() || std::find(std::begin(format::kStoredCodePages), std::end(format::kStoredCodePages),
                                         named) == std::end(format::kStoredCodePages))
                throw wire::WireError("not a code page");
            codePage = static_cast<std::uint16_t>(named);
        } catch (const wire::WireError&) {
            process_->fail("sent a message that does not hold together");
        }
        process_ = takeReader(program);
        opening = process_->open(path, password, codePage);
        opened = process_->answer(opening);
    }
    try {
        wire::Reader in(opened);
        if (in.kind() != kOpened) throw wire::WireError("not the opening");
        textFormat_ = getTextFormat(in);
        catalog_ = getCatalog(in, mostRows_);
    } catch (const wire::WireError&) {
        process_->fail("sent a message that does not hold together");
    }
}

IsolatedReader::~IsolatedReader() { dropAhead(); }

void IsolatedReader::dropAhead() noexcept {
    if (!ahead_) return;
    if (ahead_->second.definition) process_->forget(*ahead_->second.definition);
    process_->forget(ahead_->second.opening);
    process_->forget(ahead_->second.firstBatch);
    closeCursor(ahead_->second.id);
    ahead_.reset();
}

TableInfo IsolatedReader::table(const CatalogEntry& entry) {
    if (const auto kept = tables_.find(entry.definitionPage); kept != tables_.end()) {
        process_->ensureUsable();
        return kept->second;
    }
    // Asked for already with an opening ahead.
    if (ahead_ && ahead_->first == entry.definitionPage && ahead_->second.definition)
        return tableAnswer(entry, *std::exchange(ahead_->second.definition, std::nullopt));
    wire::Writer request(kTable);
    request.u32(entry.definitionPage);
    return tableAnswer(entry, process_->send(request, true));
}

const TableInfo& IsolatedReader::tableAnswer(const CatalogEntry& entry, std::uint64_t ticket) {
    const std::vector<std::uint8_t> answer = process_->answer(ticket);
    try {
        wire::Reader in(answer);
        if (in.kind() != kTableInfo) throw wire::WireError("not a table");
        TableInfo info = getTableInfo(in);
        if (info.rowSlots > mostRows_) throw wire::WireError("more row slots than the file can hold");
        return tables_[entry.definitionPage] = std::move(info);
    } catch (const wire::WireError&) {
        process_->fail("sent a message that does not hold together");
    }
}

IsolatedReader::Opening IsolatedReader::askToOpen(const CatalogEntry& entry) {
    // The table's definition (unless it came before), the cursor's opening
    // and its first batch are asked for at once: the reader answers them
    // one after the other, in one trip there and back.
    Opening opening;
    if (!tables_.contains(entry.definitionPage)) {
        wire::Writer request(kTable);
        request.u32(entry.definitionPage);
        opening.definition = process_->send(request, true, false);
    }
    opening.id = nextCursor_++;
    wire::Writer request(kOpenCursor);
    request.u32(entry.definitionPage);
    request.u32(opening.id);
    opening.opening = process_->send(request, true, false);
    opening.firstBatch = askForRecords(*process_, opening.id, kFirstBatch);
    return opening;
}

void IsolatedReader::openAhead(const CatalogEntry& entry) {
    if (ahead_ && ahead_->first == entry.definitionPage) return;
    // One ahead at a time: one not taken is let go.
    dropAhead();
    ahead_.emplace(entry.definitionPage, askToOpen(entry));
}

std::unique_ptr<Cursor> IsolatedReader::records(const CatalogEntry& entry) {
    Opening opened;
    if (ahead_ && ahead_->first == entry.definitionPage) {
        opened = ahead_->second;
        ahead_.reset();
    } else {
        // Another table than the one said: what was opened ahead is let go.
        dropAhead();
        opened = askToOpen(entry);
    }
    std::optional<std::uint64_t> opening = opened.opening;
    std::uint32_t columns = 0;
    try {
        if (opened.definition) tableAnswer(entry, *opened.definition);
        const std::vector<std::uint8_t> answer = process_->answer(*std::exchange(opening, std::nullopt));
        try {
            wire::Reader in(answer);
            if (in.kind() != kCursor) throw wire::WireError("not a cursor");
            if (in.u32() != opened.id) throw wire::WireError("another cursor");
            columns = in.u32();
            if (columns != tables_.at(entry.definitionPage).columns.size())
                throw wire::WireError("another number of columns");
        } catch (const wire::WireError&) {
            process_->fail("sent a message that does not hold together");
        }
    } catch (...) {
        // The answers still to come are not wanted, and the reader lets go
        // of what it kept for the cursor.
        if (opening) process_->forget(*opening);
        process_->forget(opened.firstBatch);
        closeCursor(opened.id);
        throw;
    }
    return std::make_unique<IsolatedCursor>(process_, opened.id, columns, tables_.at(entry.definitionPage).rowSlots,
                                            opened.firstBatch);
}

void IsolatedReader::closeCursor(std::uint32_t id) noexcept {
    wire::Writer close(kCloseCursor);
    close.u32(id);
    process_->sendQuietly(close);
}

std::vector<std::uint8_t> IsolatedReader::longValue(std::span<const std::uint8_t> field) {
    // A value kept in the field itself needs no trip to the reader process.
    using format::kLongValueHeader;
    if (field.size() >= kLongValueHeader) {
        const std::uint32_t word = readU32(field, 0);
        const std::uint32_t length = word & format::kLongValueLength;
        if ((word & format::kLongValueInline) != 0 && length <= field.size() - kLongValueHeader)
            return std::vector<std::uint8_t>(field.begin() + kLongValueHeader,
                                             field.begin() + static_cast<std::ptrdiff_t>(kLongValueHeader + length));
    }
    // The value comes in parts, each asked for from where the last ended:
    // every part names the same length, no longer than the reader takes, and
    // holds kLongValuePart bytes but the last, so that a value takes a few
    // answers however the reader would cut it.
    std::vector<std::uint8_t> value;
    std::vector<std::uint8_t> answer;
    std::optional<std::uint32_t> length;
    do {
        wire::Writer request(kLongValue);
        request.u32(static_cast<std::uint32_t>(value.size()));
        request.bytes(field);
        process_->answer(process_->send(request, true), answer);
        try {
            wire::Reader in(answer);
            if (in.kind() != kBytes) throw wire::WireError("not bytes");
            const std::uint32_t total = in.u32();
            const auto part = in.bytes();
            if (length ? total != *length : total > kMostValueBytes) throw wire::WireError("another length");
            if (part.size() != std::min<std::size_t>(kLongValuePart, total - value.size()))
                throw wire::WireError("a part that does not fit its value");
            if (!length) value.reserve(total);
            length = total;
            value.insert(value.end(), part.begin(), part.end());
        } catch (const wire::WireError&) {
            process_->fail("sent a message that does not hold together");
        }
    } while (value.size() < *length);
    return value;
}

DatabaseDesign IsolatedReader::design() {
    if (design_) {
        process_->ensureUsable();
        return *design_;
    }
    wire::Writer request(kDesign);
    const std::vector<std::uint8_t> answer = process_->answer(process_->send(request, true));
    try {
        wire::Reader in(answer);
        if (in.kind() != kDesignInfo) throw wire::WireError("not a design");
        DatabaseDesign design = getDatabaseDesign(in);
        if (!in.atEnd()) throw wire::WireError("more than a design");
        design_ = std::move(design);
    } catch (const wire::WireError&) {
        process_->fail("sent a message that does not hold together");
    }
    return *design_;
}

namespace {

// Sends a test probe and returns the status the reader answers with.
int statusAnswer(ReaderConnection& process, wire::Writer& request) {
    const std::vector<std::uint8_t> answer = process.answer(process.send(request, true));
    try {
        wire::Reader in(answer);
        if (in.kind() != kStatus) throw wire::WireError("not a status");
        return in.i32();
    } catch (const wire::WireError&) {
        process.fail("sent a message that does not hold together");
    }
}

}  // namespace

int IsolatedReader::probeFileChange(protocol::FileChange change, const std::string& path, const std::string& other) {
    wire::Writer request(kProbeFileChange);
    request.u8(static_cast<std::uint8_t>(change));
    request.text(path);
    request.text(other);
    return statusAnswer(*process_, request);
}

int IsolatedReader::probeCall(protocol::ForbiddenCall call, const std::string& path) {
    wire::Writer request(kProbeCall);
    request.u8(static_cast<std::uint8_t>(call));
    request.text(path);
    return statusAnswer(*process_, request);
}

void IsolatedReader::probeCrash() {
    wire::Writer request(kProbeCrash);
    process_->send(request, false);
}

void IsolatedReader::probeStall() {
    wire::Writer request(kProbeStall);
    process_->send(request, false);
}

pid_t IsolatedReader::processId() const { return process_->pid(); }

std::uint64_t IsolatedReader::requestsSent(protocol::Kind kind) const { return process_->sent(kind); }

}  // namespace readerclient
