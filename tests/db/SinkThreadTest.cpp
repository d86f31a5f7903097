// A table's records given to its sink on a thread of their own
// (db::RecordCalls::OnOwnThread): the sink sees the same calls as on the
// reading thread, in the same order, only from the other thread; a failure
// on either side ends the load with the whole records before it given.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "db/SinkThread.h"
#include "db/TableReading.h"
#include "db/ValueText.h"
#include "platform/errors/Exception.h"
#include "support/FakeEngine.h"

namespace {

using db::RecordCalls;
using platform::Variant;
using testsupport::FakeEngine;
using testsupport::FakeTable;
using testsupport::Fault;

// Every call the sink gets, as a line, and the threads its record calls
// came from. It fails, when asked to, at field 1 of one record.
class RecordingSink : public db::TableSink {
public:
    explicit RecordingSink(db::SinkNeeds needs = {}) : needs_(needs) {}

    db::SinkNeeds needs() const override { return needs_; }
    void setColumnCount(int fields) override { calls.push_back("columns " + std::to_string(fields)); }
    void setHeader(int c, const std::string& text) override { calls.push_back(cell("header", c, 0, text)); }
    void setRecordCount(long long records) override { calls.push_back("count " + std::to_string(records)); }
    void setCell(int c, int row, std::string&& text) override {
        seen(c, row);
        calls.push_back(cell("cell", c, row, text));
        text.clear();
    }
    void setValue(int c, int row, const Variant& value) override {
        seen(c, row);
        calls.push_back(cell("value " + std::to_string(value.vt), c, row, db::fieldValueToCellText(value)));
    }
    void recordDone(int row) override {
        threads.insert(std::this_thread::get_id());
        calls.push_back("done " + std::to_string(row));
    }
    void tableDamaged(long long read, long long recordCount) override {
        calls.push_back("damaged " + std::to_string(read) + " of " + std::to_string(recordCount));
    }
    void finish() override { calls.push_back("finish"); }

    std::optional<int> failAtRow;
    std::vector<std::string> calls;
    std::set<std::thread::id> threads;

private:
    static std::string cell(const std::string& what, int c, int row, const std::string& text) {
        return what + " " + std::to_string(c) + " " + std::to_string(row) + " " + text;
    }
    void seen(int c, int row) {
        threads.insert(std::this_thread::get_id());
        if (failAtRow == row && c == 1) throw std::runtime_error("the sink fails at record " + std::to_string(row));
    }
    db::SinkNeeds needs_;
};

// A table of `fields` fields (a number, a text, a value that is Null in
// every third record, then numbers) and `records` records.
FakeTable table(int records, int fields = 3) {
    FakeTable t(u"t");
    t.fieldNames = {Variant::fromString(u"id"), Variant::fromString(u"name"), Variant::fromString(u"amount")};
    for (int c = 3; c < fields; ++c) t.fieldNames.push_back(Variant::fromString(u"n" + std::u16string(1, u'a' + c)));
    for (int i = 1; i <= records; ++i) {
        t.records.push_back({Variant::fromI4(i),
                             Variant::fromString(u"名前 " + std::u16string(std::size_t(i % 40), u'x')),
                             i % 3 == 0 ? Variant::null() : Variant::fromR8(i / 8.0)});
        for (int c = 3; c < fields; ++c) t.records.back().push_back(Variant::fromI4(i * c));
    }
    return t;
}

struct Load {
    std::vector<std::string> calls;
    std::set<std::thread::id> threads;
    std::string error;  // the load's error, if any
    int liveObjects = 0;
};

// Loads the table with the sink's calls where `calls` says; `failAt` makes
// the engine's Value call fail for field 1 of that record.
Load load(FakeTable t, RecordCalls calls, db::SinkNeeds needs, std::optional<int> sinkFailsAt = std::nullopt,
          std::optional<int> engineFailsAt = std::nullopt) {
    const int fields = static_cast<int>(t.fieldNames.size());
    FakeEngine engine;
    engine.tables = {std::move(t)};
    int values = 0;
    engine.hook = [&](const std::string& call) {
        if (call == "Field.Value" && engineFailsAt && ++values == (*engineFailsAt - 1) * fields + 2)
            throw Fault{platform::DISP_E_EXCEPTION, u"読み取りエラー", 0};
    };
    Load out;
    {
        const auto registration = engine.install();
        RecordingSink sink(needs);
        sink.failAtRow = sinkFailsAt;
        try {
            db::loadTable("/data/x.mdb", "t", sink, {}, calls);
        } catch (const platform::Exception& e) {
            out.error = e.message();
        } catch (const std::exception& e) {
            out.error = e.what();
        }
        out.calls = sink.calls;
        out.threads = sink.threads;
    }
    out.liveObjects = engine.liveObjects;
    return out;
}

struct Needs {
    const char* name;
    db::SinkNeeds needs;
};
const Needs kNeeds[] = {
    {"cell texts in the code page", {}},
    {"cell texts in UTF-8", {platform::TextForm::Utf8, false, false}},
    {"values", {platform::TextForm::CodePage, false, true}},
};

TEST(SinkThread, TheSinkSeesTheSameCallsFromTheOtherThread) {
    // No record, one, a table of one batch (6,000 values), which is read on
    // one thread, and one of more (18,000); a count that does not hold
    // makes the table damaged after the last record.
    const struct {
        int records;
        int fields;
        bool ownThread;
    } tables[] = {{0, 3, false}, {1, 3, false}, {2000, 3, false}, {2000, 9, true}};
    for (const auto& size : tables) {
        for (const bool countHolds : {true, false}) {
            for (const Needs& n : kNeeds) {
                SCOPED_TRACE(std::string(n.name) + ", records " + std::to_string(size.records) + " of " +
                             std::to_string(size.fields) + " fields");
                FakeTable t = table(size.records, size.fields);
                if (!countHolds) t.recordCount = size.records + 7;
                const Load here = load(t, RecordCalls::OnReadingThread, n.needs);
                const Load own = load(t, RecordCalls::OnOwnThread, n.needs);
                ASSERT_EQ(here.error, "");
                ASSERT_EQ(own.error, "");
                EXPECT_EQ(own.calls, here.calls);
                EXPECT_EQ(here.calls.back(), "finish");
                EXPECT_EQ(here.calls.size(),
                          std::size_t(3 + size.fields + size.records * (size.fields + 1)) + (countHolds ? 0 : 1));
                if (size.records > 0) {
                    EXPECT_EQ(here.threads, std::set<std::thread::id>{std::this_thread::get_id()});
                    ASSERT_EQ(own.threads.size(), 1u);
                    EXPECT_EQ(*own.threads.begin() != std::this_thread::get_id(), size.ownThread);
                }
                EXPECT_EQ(own.liveObjects, 0);
            }
        }
    }
}

// The record of a cell's call ("cell C ROW TEXT", "value KIND C ROW
// TEXT"), or 0 for any other call.
int recordOf(const std::string& call) {
    std::istringstream words(call);
    std::string what, kind;
    int column = 0, row = 0;
    words >> what;
    if (what == "value") words >> kind;
    if (what != "cell" && what != "value") return 0;
    words >> column >> row;
    return row;
}

// The cells of record `row` left out of `calls`.
std::vector<std::string> withoutCellsOf(std::vector<std::string> calls, int row) {
    std::erase_if(calls, [row](const std::string& call) { return recordOf(call) == row; });
    return calls;
}

TEST(SinkThread, AFailureEndsTheLoadWithTheRecordsBeforeIt) {
    // At the first record and at the last, cell texts and values (the
    // edges of batches, and every form, are SinkThread's own tests below).
    for (const int at : {1, 2000}) {
        for (const Needs& n : {kNeeds[0], kNeeds[2]}) {
            SCOPED_TRACE(std::string(n.name) + ", failing at record " + std::to_string(at));
            // The sink fails: it gets the same calls up to the failure
            // either way, and nothing after it.
            const Load sinkHere = load(table(2000, 9), RecordCalls::OnReadingThread, n.needs, at);
            const Load sinkOwn = load(table(2000, 9), RecordCalls::OnOwnThread, n.needs, at);
            EXPECT_EQ(sinkHere.error, "the sink fails at record " + std::to_string(at));
            EXPECT_EQ(sinkOwn.error, sinkHere.error);
            EXPECT_EQ(sinkOwn.calls, sinkHere.calls);
            EXPECT_EQ(recordOf(sinkOwn.calls.back()), at);
            EXPECT_EQ(sinkOwn.liveObjects, 0);
            // The engine fails: every whole record before it is given; on
            // the reading thread the failing record's first field was given
            // too, which no sink writes without the record's end.
            const Load readHere = load(table(2000, 9), RecordCalls::OnReadingThread, n.needs, std::nullopt, at);
            const Load readOwn = load(table(2000, 9), RecordCalls::OnOwnThread, n.needs, std::nullopt, at);
            EXPECT_EQ(readHere.error, "読み取りエラー");
            EXPECT_EQ(readOwn.error, readHere.error);
            EXPECT_EQ(readOwn.calls, withoutCellsOf(readHere.calls, at));
            EXPECT_EQ(readOwn.calls.back(), at == 1 ? "count 2000" : "done " + std::to_string(at - 1));
            EXPECT_EQ(readOwn.liveObjects, 0);
        }
    }
}

// Records of values of every kind a batch holds: numbers, texts (empty,
// long), Null, and those it keeps whole (a decimal, bytes).
std::vector<std::vector<Variant>> mixedRecords(int count) {
    std::vector<std::vector<Variant>> records;
    for (int i = 1; i <= count; ++i) {
        platform::Decimal d;
        d.scale = 2;
        d.lo64 = static_cast<std::uint64_t>(i) * 101;
        records.push_back({Variant::fromI4(i), Variant::fromString(std::u16string(std::size_t(i % 7) * 9, u'é')),
                           i % 4 == 0 ? Variant::null() : Variant::fromR8(i / 3.0),
                           i % 5 == 0 ? Variant::fromDecimal(d) : Variant::fromBytes({std::uint8_t(i), 'A', 0})});
    }
    return records;
}

// The records given straight to the sink, as loadTable does without a
// thread of their own; `failAt` stops before that record, after its first
// field.
void giveDirectly(RecordingSink& sink, const std::vector<std::vector<Variant>>& records, db::SinkNeeds needs,
                  int failAt = 0) {
    std::string text;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        for (std::size_t c = 0; c < records[r].size(); ++c) {
            if (row == failAt && c == 1) return;
            if (needs.values) {
                sink.setValue(static_cast<int>(c), row, records[r][c]);
            } else {
                db::fieldValueToCellText(records[r][c], text, needs.textForm);
                sink.setCell(static_cast<int>(c), row, std::move(text));
            }
        }
        sink.recordDone(row);
    }
}

// The same through a SinkThread of `valuesPerBatch` values; with `failAt`
// the reading stops there as a failure does (the thread left without
// finish()). The sink's failure, if any.
std::string giveThrough(RecordingSink& sink, const std::vector<std::vector<Variant>>& records, db::SinkNeeds needs,
                        std::size_t valuesPerBatch, int failAt = 0) {
    try {
        db::SinkThread thread(sink, 4, needs, valuesPerBatch);
        for (std::size_t r = 0; r < records.size(); ++r) {
            const int row = static_cast<int>(r) + 1;
            for (std::size_t c = 0; c < records[r].size(); ++c) {
                if (row == failAt && c == 1) return "";
                thread.put(records[r][c]);
            }
            thread.recordDone(row);
        }
        thread.finish();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

TEST(SinkThread, BatchesHoldEveryKindOfValueAndEndAtEveryEdge) {
    // Batches of 12 values, three records of four fields: tables that end
    // inside a batch, at its end, one record after it, and over many.
    const auto records = mixedRecords(40);
    for (const int count : {0, 1, 2, 3, 4, 40}) {
        for (const Needs& n : kNeeds) {
            SCOPED_TRACE(std::string(n.name) + ", records " + std::to_string(count));
            const std::vector<std::vector<Variant>> some(records.begin(), records.begin() + count);
            RecordingSink direct(n.needs), threaded(n.needs);
            giveDirectly(direct, some, n.needs);
            EXPECT_EQ(giveThrough(threaded, some, n.needs, 12), "");
            EXPECT_EQ(threaded.calls, direct.calls);
            EXPECT_EQ(threaded.calls.size(), std::size_t(count) * 5);
            if (count > 0) {
                EXPECT_FALSE(threaded.threads.contains(std::this_thread::get_id()));
            }
        }
    }
}

TEST(SinkThread, AFailureAtABatchsEdgeEndsWithTheRecordsBeforeIt) {
    // Batches of three records: the failure in the first record, in the
    // last of a batch, in the first of the next, and further on.
    const auto records = mixedRecords(20);
    for (const int at : {1, 3, 4, 5, 20}) {
        for (const Needs& n : kNeeds) {
            SCOPED_TRACE(std::string(n.name) + ", failing at record " + std::to_string(at));
            // The reading fails: every whole record before it is given.
            RecordingSink direct(n.needs), threaded(n.needs);
            giveDirectly(direct, records, n.needs, at);
            EXPECT_EQ(giveThrough(threaded, records, n.needs, 12, at), "");
            EXPECT_EQ(threaded.calls, withoutCellsOf(direct.calls, at));
            // The sink fails: the same calls up to its failure, which the
            // reading thread raises.
            RecordingSink failingDirect(n.needs), failingThreaded(n.needs);
            failingDirect.failAtRow = at;
            failingThreaded.failAtRow = at;
            std::string directError;
            try {
                giveDirectly(failingDirect, records, n.needs);
            } catch (const std::exception& e) {
                directError = e.what();
            }
            EXPECT_EQ(directError, "the sink fails at record " + std::to_string(at));
            EXPECT_EQ(giveThrough(failingThreaded, records, n.needs, 12), directError);
            EXPECT_EQ(failingThreaded.calls, failingDirect.calls);
        }
    }
}

// A sink that holds its thread at the first record until it is let go.
class HeldSink : public RecordingSink {
public:
    using RecordingSink::RecordingSink;
    void recordDone(int row) override {
        RecordingSink::recordDone(row);
        std::unique_lock lock(mutex_);
        letGo_.wait(lock, [this] { return free_; });
    }
    void letGo() {
        {
            std::lock_guard lock(mutex_);
            free_ = true;
        }
        letGo_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable letGo_;
    bool free_ = false;
};

// Long texts end a batch before its number of values: while the sink's
// thread is held at the first record, the reading side puts no more than
// the batches' bytes allow (three batches of 4 MB, each ended by the
// record that passes them), and then waits.
TEST(SinkThread, LongTextsEndABatchBeforeItsNumberOfValues) {
    const std::u16string text(128 * 1024, u'x');  // 256 KB
    const std::vector<Variant> record = {Variant::fromString(text), Variant::fromI4(1), Variant::null(),
                                         Variant::fromString(u"x")};
    constexpr int kRecords = 60;
    const int mostHeld = 3 * static_cast<int>(db::SinkThread::kBytesPerBatch / (text.size() * 2) + 1) + 1;
    ASSERT_LT(mostHeld, kRecords);
    HeldSink sink;
    std::atomic<int> put{0};
    std::thread reading([&] {
        db::SinkThread thread(sink, 4, {});
        for (int row = 1; row <= kRecords; ++row) {
            for (const Variant& value : record) thread.put(value);
            thread.recordDone(row);
            ++put;
        }
        thread.finish();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LE(put.load(), mostHeld);
    sink.letGo();
    reading.join();
    EXPECT_EQ(put.load(), kRecords);
    RecordingSink direct;
    giveDirectly(direct, std::vector<std::vector<Variant>>(kRecords, record), {});
    EXPECT_EQ(sink.calls, direct.calls);
}

TEST(SinkThread, AValueThatRefersToAnotherIsGivenAsThatValue) {
    for (const Needs& n : kNeeds) {
        SCOPED_TRACE(n.name);
        Variant text = Variant::fromString(u"referred to");
        Variant null = Variant::null();
        Variant number = Variant::fromI4(7);
        Variant toNull = Variant::byRef(platform::VT_VARIANT, &null);
        const std::vector<Variant> referring = {Variant::byRef(platform::VT_BSTR, &text),
                                                Variant::byRef(platform::VT_VARIANT, &toNull),
                                                Variant::byRef(platform::VT_I4, &number),
                                                Variant::byRef(platform::VT_VARIANT, &text)};
        RecordingSink direct(n.needs), threaded(n.needs);
        giveDirectly(direct, {{text, null, number, text}}, n.needs);
        {
            db::SinkThread thread(threaded, 4, n.needs, 12);
            for (const Variant& value : referring) thread.put(value);
            thread.recordDone(1);
            // What they refer to changes before the sink's thread gives the
            // record (a batch goes to it when full, or at the end).
            text.bstr = u"changed";
            number.i4 = 8;
            null = Variant::fromI4(1);
            thread.finish();
        }
        EXPECT_EQ(threaded.calls, direct.calls);
    }
}

}  // namespace
