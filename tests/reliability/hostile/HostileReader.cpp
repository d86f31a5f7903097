// tabulon-hostile-reader: a reader process that speaks the protocol but
// lies, stalls or floods, for the tests of the program's side of it
// (HostileReaderTest.cpp). Started by the engine in place of tabulon-reader,
// it takes the first word of the file it is asked to open as what to do:
//
//   trickle          the opening's answer a byte every 100 ms
//   oversized        an opening's answer of 17 MB (the catalogue, then zeros)
//   catalogue        a catalogue of 900,000 tables (a message under 16 MB)
//   stall-open       no answer to the opening
//   stall-table      the opening answered, then no answer to anything
//   flood            records without end
//   claimed-slots    a table claiming 4,000,000,000 row slots
//   count-1          a table announced as 1 record
//   unknown-kind     a table whose column's kind is a number no kind has
//                    (200)
//   no-kind          a table whose column is of Unknown's number (0), which
//                    no column has
//   long-value       a memo of 256 MB in parts of 16 bytes
//   code-page        an Access 97 file's code page asked for (932) when the
//                    opening names none; opened as usual when it names one,
//                    the table then named "t-" and the code page
//   code-page-again  the code page asked for whatever the opening names
//   code-page-other  a code page that no reader loads asked for (437)
//   lost-once        three tables "a", "b" and "c", the reader ending when
//                    the cursor of "b" is opened, unless a reader did so
//                    before on that file (it leaves FILE.lost behind)
//   index-column     a table's index naming a second column of a table of
//                    one
//   design-count     a design of a million relationships in a message
//                    that holds none
//
// Otherwise it answers as a reader of a file with one table "t" of one text
// column and 2,000 records would, so that each scenario differs from such a
// file in its one lie.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "readerlink/FrameChannel.h"
#include "readerlink/ReaderProtocol.h"

namespace {

using namespace readerlink;
using namespace readerlink::protocol;

constexpr int kSocket = 3;
constexpr std::uint32_t kTablePage = 10;
FrameChannel channel(kSocket);

bool send(wire::Writer& out) { return channel.send(out.finish(), -1) == FrameChannel::Result::Done; }

void trickle(wire::Writer& out) {
    const std::vector<std::uint8_t>& bytes = out.finish();
    for (std::uint8_t byte : bytes) {
        if (::send(kSocket, &byte, 1, MSG_NOSIGNAL) != 1) return;
        usleep(100000);
    }
}

// One record of the table "t": the text "x", or a memo's reference.
Record record(bool memo) {
    Record r;
    if (memo) {
        // A reference to a chain of rows claiming 0x3FFFFFFF bytes.
        r.bytes = {0xFF, 0xFF, 0xFF, 0x3F, 0x00, 0x01, 0x00, 0x00, 0, 0, 0, 0};
    } else {
        r.bytes = {'x', 0};
    }
    r.fields = {FieldSpan{0, static_cast<std::uint32_t>(r.bytes.size()), false, false}};
    return r;
}

}  // namespace

int main() {
    std::vector<std::uint8_t> request;
    if (channel.receive(request, -1, std::size_t{1} << 20) != FrameChannel::Result::Done) return 0;
    std::string scenario;
    std::string path;
    std::uint32_t codePage = 0;
    {
        wire::Reader in(request);
        in.kind();
        path = in.text8();
        std::ifstream file(path);
        file >> scenario;
        in.text16();
        codePage = in.u32();
    }
    if (scenario == "stall-open") {
        for (;;) pause();
    }
    if (scenario.starts_with("code-page") && (codePage == 0 || scenario != "code-page")) {
        wire::Writer out(kNeedsCodePage);
        out.u32(scenario == "code-page-other" ? 437 : 932);
        send(out);
        return 0;
    }
    {
        wire::Writer out(kOpened);
        putTextFormat(out, TextFormat{});
        std::vector<CatalogEntry> catalog(scenario == "catalogue" ? 900'000 : 1, CatalogEntry{u"", 1, 0, kTablePage});
        catalog.front().name = u"t";
        // Named with the code page its opening named ("t-932").
        if (codePage != 0) {
            catalog.front().name += u'-';
            for (const char digit : std::to_string(codePage)) catalog.front().name += char16_t(digit);
        }
        if (scenario == "lost-once")
            catalog = {CatalogEntry{u"a", 1, 0, kTablePage}, CatalogEntry{u"b", 1, 0, kTablePage + 1},
                       CatalogEntry{u"c", 1, 0, kTablePage + 2}};
        putCatalog(out, catalog);
        if (scenario == "oversized") {
            while (out.size() < (std::size_t{17} << 20)) out.u32(0);
        }
        if (scenario == "trickle") {
            trickle(out);
        } else {
            send(out);
        }
    }
    std::uint32_t sent = 0;  // records of the cursor so far
    for (;;) {
        if (channel.receive(request, -1, std::size_t{1} << 20) != FrameChannel::Result::Done) return 0;
        if (scenario == "stall-table") continue;
        wire::Reader in(request);
        const std::uint8_t kind = in.kind();
        const bool memo = scenario == "long-value";
        wire::Writer out(kError);
        switch (kind) {
        case kTable: {
            TableInfo info;
            columnkind::ColumnKind kind = memo ? columnkind::ColumnKind::Memo : columnkind::ColumnKind::Text;
            if (scenario == "unknown-kind") kind = static_cast<columnkind::ColumnKind>(200);
            if (scenario == "no-kind") kind = columnkind::ColumnKind::Unknown;
            info.columns = {Column{u"c", kind, 20, 0, 0, false, false, false, {}}};
            info.recordCount = info.storedCount = scenario == "count-1" ? 1 : 2000;
            info.rowSlots = scenario == "claimed-slots" ? 4'000'000'000u : 2000;
            if (scenario == "index-column") info.indexes = {Index{u"i", {IndexColumn{0, false}}}};
            out.clear(kTableInfo);
            putTableInfo(out, info);
            // The index's one column, made the second of a table of one:
            // it is followed by its order byte, the table's property count
            // and its design damage's length.
            if (scenario == "index-column") out.patchU32(out.size() - 4 - 4 - 1 - 4, 1);
            break;
        }
        case kDesign:
            out.clear(kDesignInfo);
            if (scenario == "design-count") {
                // A million relationships, in a message that holds none.
                out.u32(1'000'000);
                out.u32(0);
                out.u8(0);
                out.u32(0);
            } else {
                putDatabaseDesign(out, DatabaseDesign{});
            }
            break;
        case kOpenCursor: {
            const std::uint32_t page = in.u32();
            const std::uint32_t id = in.u32();
            if (scenario == "lost-once" && page == kTablePage + 1 && !std::ifstream(path + ".lost")) {
                std::ofstream(path + ".lost") << "lost\n";
                return 1;
            }
            sent = 0;
            out.clear(kCursor);
            out.u32(id);
            out.u32(1);
            break;
        }
        case kNext: {
            in.u32();
            const std::uint32_t most = in.u32();
            const bool flood = scenario == "flood";
            const std::uint32_t count = flood ? most : std::min(most, 2000 - sent);
            sent += count;
            out.clear(kRecords);
            out.u32(count);
            for (std::uint32_t i = 0; i < count; ++i) putRecord(out, record(memo));
            out.u8(!flood && sent == 2000 ? kRecordsEnd : 0);
            break;
        }
        case kCloseCursor: continue;
        case kLongValue:
            // The longest value there may be, in parts far smaller than those
            // of a reader: sixteen million answers.
            out.clear(kBytes);
            out.u32(kMostValueBytes);
            out.bytes(std::vector<std::uint8_t>(16, 'a'));
            break;
        default: return 1;
        }
        if (!send(out)) return 0;
    }
}
