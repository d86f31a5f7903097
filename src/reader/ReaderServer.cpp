#include "reader/ReaderServer.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "reader/DatabaseFile.h"
#include "reader/Libmdb.h"
#include "reader/MdbReader.h"
#include "reader/ReaderSandbox.h"
#include "reader/TextConverters.h"
#include "readerlink/FrameChannel.h"
#include "readerlink/JetFormat.h"
#include "readerlink/ReaderProtocol.h"

namespace reader {

using namespace readerlink;

namespace {

using namespace protocol;

// Records a batch holds at most, and about how many bytes.
constexpr std::uint32_t kMostRecords = 4096;
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
// The engine's requests are small; a long value's reference is the longest.
constexpr std::size_t kLongestRequest = std::size_t{1} << 20;

class Server {
public:
    // `channel` is the one the opening came over, with whatever came after it.
    Server(FrameChannel& channel, Reader& reader, ProbeHandler probes)
        : channel_(channel), reader_(reader), probes_(probes) {}

    int run() {
        std::vector<std::uint8_t> request;
        for (;;) {
            // Answers held back go before the reader waits.
            if (!held_.empty() && !requestWaiting() && !sendHeld()) return 0;
            if (channel_.receive(request, -1, kLongestRequest) != FrameChannel::Result::Done) return 0;
            wire::Reader in(request);
            const std::uint8_t kind = in.kind();
            if (kind == kCloseCursor) {
                const std::uint32_t id = in.u32();
                cursors_.erase(id);
                failures_.erase(id);
                continue;
            }
            if (!answer(kind, in)) return 1;
        }
    }

private:
    // Sends the answer made. While the program's next requests are already
    // waiting (it asks for a table, its cursor and its first records at
    // once), the answer is held back to go with theirs: one write, and one
    // wake-up of the program, for all of them. No more than a batch's bytes
    // are held.
    bool send() {
        const std::vector<std::uint8_t>& answer = out_.finish();
        if (held_.empty() && !requestWaiting()) return channel_.send(answer, -1) == FrameChannel::Result::Done;
        held_.insert(held_.end(), answer.begin(), answer.end());
        if (held_.size() < kBatchBytes && requestWaiting()) return true;
        return sendHeld();
    }
    bool sendHeld() {
        const bool sent = channel_.send(held_, -1) == FrameChannel::Result::Done;
        held_.clear();
        return sent;
    }
    bool requestWaiting() { return channel_.arrived(); }

    bool answer(std::uint8_t kind, wire::Reader& in) {
        try {
            switch (kind) {
            case kTable: tableInfo(in.u32()); break;
            case kDesign:
                out_.clear(kDesignInfo);
                putDatabaseDesign(out_, reader_.design());
                break;
            case kOpenCursor: {
                const std::uint32_t definitionPage = in.u32();
                openCursor(definitionPage, in.u32());
                break;
            }
            case kNext: {
                const std::uint32_t id = in.u32();
                const std::uint32_t most = in.u32();
                next(id, most);
                break;
            }
            case kLongValue: {
                const std::uint32_t offset = in.u32();
                longValuePart(offset, in.bytes());
                break;
            }
            default:
                // Not a request of ours, unless this is the test reader and
                // it is one of its probes.
                if (probes_ == nullptr || !probes_(kind, in, out_)) return false;
            }
        } catch (const ReadError& error) {
            out_.clear(kError);
            putError(out_, error.failure(), error.what());
        } catch (const wire::WireError&) {
            return false;
        } catch (const std::bad_alloc&) {
            out_.clear(kError);
            putError(out_, ReadFailure::Damaged, "out of memory");
        }
        return send();
    }

    CatalogEntry entryFor(std::uint32_t definitionPage) const {
        CatalogEntry entry;
        entry.type = format::kObjectTable;
        entry.definitionPage = definitionPage;
        return entry;
    }

    void tableInfo(std::uint32_t definitionPage) {
        const TableInfo info = reader_.table(entryFor(definitionPage));
        out_.clear(kTableInfo);
        putTableInfo(out_, withinAnswer(info));
    }

    // The cursor `id`, numbered by the program, which may ask for its
    // records before this answer comes: an opening that fails is kept as
    // that cursor's failure, for the records asked for (until the program
    // closes it).
    void openCursor(std::uint32_t definitionPage, std::uint32_t id) {
        if (cursors_.contains(id) || failures_.contains(id)) throw wire::WireError("a cursor of that number is open");
        const CatalogEntry entry = entryFor(definitionPage);
        std::size_t columns = 0;
        try {
            columns = reader_.table(entry).columns.size();
            cursors_[id] = reader_.records(entry);
        } catch (const ReadError& error) {
            cursors_.erase(id);
            failures_.emplace(id, error);
            throw;
        }
        out_.clear(kCursor);
        out_.u32(id);
        out_.u32(static_cast<std::uint32_t>(columns));
    }

    // A batch of records. A failure after some records of the batch is
    // kept for the next request, so that the engine gets every record
    // before it, as it would reading in its own process.
    void next(std::uint32_t id, std::uint32_t most) {
        if (auto failed = failures_.find(id); failed != failures_.end()) {
            const ReadError error = failed->second;
            failures_.erase(failed);
            throw error;
        }
        auto it = cursors_.find(id);
        if (it == cursors_.end()) throw wire::WireError("no such cursor");
        out_.clear(kRecords);
        const std::size_t countAt = out_.size();
        out_.u32(0);
        std::uint32_t count = 0;
        bool end = false;
        most = std::min(most, kMostRecords);
        try {
            while (count < most && out_.size() < kBatchBytes) {
                if (!it->second->next(record_)) {
                    end = true;
                    break;
                }
                putRecord(out_, record_);
                ++count;
            }
        } catch (const ReadError& error) {
            if (count == 0) throw;
            failures_.emplace(id, error);
        }
        out_.patchU32(countAt, count);
        out_.u8(static_cast<std::uint8_t>((end ? kRecordsEnd : 0) | (it->second->damaged() ? kRecordsDamaged : 0)));
    }

    // A part of a long value, from `offset`: the value is built for the
    // request of its first part and kept for those of the others (the same
    // field's bytes), then let go once its last part is sent.
    void longValuePart(std::uint32_t offset, std::span<const std::uint8_t> field) {
        if (offset == 0 || !std::equal(field.begin(), field.end(), valueField_.begin(), valueField_.end())) {
            value_.clear();
            valueField_.clear();
            value_ = reader_.longValue(field);
            valueField_.assign(field.begin(), field.end());
        }
        if (offset > value_.size()) throw wire::WireError("a part beyond its value");
        const std::size_t size = std::min<std::size_t>(kLongValuePart, value_.size() - offset);
        out_.clear(kBytes);
        out_.u32(static_cast<std::uint32_t>(value_.size()));
        out_.bytes(std::span(value_).subspan(offset, size));
        if (offset + size == value_.size()) {
            std::vector<std::uint8_t>().swap(value_);
            valueField_.clear();
        }
    }

    FrameChannel& channel_;
    std::vector<std::uint8_t> held_;  // answers not yet sent, each with its length
    Reader& reader_;
    ProbeHandler probes_;
    wire::Writer out_{kError};
    std::map<std::uint32_t, std::unique_ptr<Cursor>> cursors_;
    std::map<std::uint32_t, ReadError> failures_;
    Record record_;
    std::vector<std::uint8_t> value_;       // the long value whose parts are asked for
    std::vector<std::uint8_t> valueField_;  // the field it was built from
};

// Sends the error of a file that cannot be read.
void sendError(FrameChannel& channel, ReadFailure failure, const std::string& detail) {
    wire::Writer out(kError);
    putError(out, failure, detail);
    channel.send(out.finish(), -1);
}

}  // namespace

int serveReader(int fd, ProbeHandler probes) {
    // Set up while a process started ahead waits: everything its libraries
    // need from outside the file (UTF-16's converters, whatever libmdb
    // needs), since the sandbox allows none of it, and the sandbox's filter.
    loadTextConverters();
    libmdb::prepare();
    prepareReaderSandbox();
    FrameChannel channel(fd);
    std::string path;
    std::u16string password;
    std::uint32_t codePage = 0;
    {
        std::vector<std::uint8_t> request;
        // A process started ahead waits here until it is needed.
        if (channel.receive(request, -1, kLongestRequest) != FrameChannel::Result::Done) return 0;
        try {
            wire::Reader in(request);
            if (in.kind() != kOpenFile) return 1;
            path = in.text8();
            password = in.text16();
            codePage = in.u32();
        } catch (const wire::WireError&) {
            return 1;
        }
    }
    // The code page an earlier reader found the file to name, if any.
    if (codePage != 0) loadCodePageConverters(storedCodePage(codePage <= 0xFFFF ? std::uint16_t(codePage) : 0));
    fixTextConverters();
    // The file is opened by its path, and not one byte of it read, before
    // the sandbox closes; it is read and parsed only inside.
    DatabaseFile file;
    try {
        file = openDatabaseFile(path);
    } catch (const ReadError& error) {
        sendError(channel, error.failure(), error.what());
        return 0;
    }
    if (!enterReaderSandbox()) {
        sendError(channel, ReadFailure::Damaged, "the reader could not restrict itself");
        return 1;
    }
    std::unique_ptr<Reader> reader;
    try {
        reader = openReader(std::move(file), password);
    } catch (const ReadError& error) {
        sendError(channel, error.failure(), error.what());
        return 0;
    } catch (const CodePageNeeded& needed) {
        // Its converters can no longer be loaded here: a new reader will.
        wire::Writer out(kNeedsCodePage);
        out.u32(needed.codePage);
        channel.send(out.finish(), -1);
        return 0;
    }
    wire::Writer out(kOpened);
    putTextFormat(out, reader->textFormat());
    putCatalog(out, reader->catalog());
    if (channel.send(out.finish(), -1) != FrameChannel::Result::Done) return 0;
    return Server(channel, *reader, probes).run();
}

}  // namespace reader
