// A table's records given to its sink on a thread of their own
// (db::RecordCalls::OnOwnThread): the sink sees the same calls as on the
// reading thread, in the same order, only from the other thread; a failure
// on either side ends the load with the whole records before it given.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// A table of three fields (a number, a text, a value that is Null in every
// third record) and `records` records.
FakeTable table(int records) {
    FakeTable t(u"t");
    t.fieldNames = {Variant::fromString(u"id"), Variant::fromString(u"name"), Variant::fromString(u"amount")};
    for (int i = 1; i <= records; ++i)
        t.records.push_back({Variant::fromI4(i),
                             Variant::fromString(u"名前 " + std::u16string(std::size_t(i % 40), u'x')),
                             i % 3 == 0 ? Variant::null() : Variant::fromR8(i / 8.0)});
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
    FakeEngine engine;
    engine.tables = {std::move(t)};
    int values = 0;
    engine.hook = [&](const std::string& call) {
        if (call == "Field.Value" && engineFailsAt && ++values == (*engineFailsAt - 1) * 3 + 2)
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
    // No record, one, and enough for many batches; a count that does not
    // hold makes the table damaged after the last record.
    for (const int records : {0, 1, 2000}) {
        for (const bool countHolds : {true, false}) {
            for (const Needs& n : kNeeds) {
                SCOPED_TRACE(std::string(n.name) + ", records " + std::to_string(records));
                FakeTable t = table(records);
                if (!countHolds) t.recordCount = records + 7;
                const Load here = load(t, RecordCalls::OnReadingThread, n.needs);
                const Load own = load(t, RecordCalls::OnOwnThread, n.needs);
                ASSERT_EQ(here.error, "");
                ASSERT_EQ(own.error, "");
                EXPECT_EQ(own.calls, here.calls);
                EXPECT_EQ(here.calls.back(), "finish");
                EXPECT_EQ(here.calls.size(), 6 + std::size_t(records) * 4 + (countHolds ? 0 : 1));
                if (records > 0) {
                    EXPECT_EQ(here.threads, std::set<std::thread::id>{std::this_thread::get_id()});
                    ASSERT_EQ(own.threads.size(), 1u);
                    EXPECT_NE(*own.threads.begin(), std::this_thread::get_id());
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
    // At the first record, at the first batch's end and just after it
    // (batches of 1,365 records of three fields), and at the last record.
    for (const int at : {1, 1365, 1366, 2000}) {
        for (const Needs& n : kNeeds) {
            SCOPED_TRACE(std::string(n.name) + ", failing at record " + std::to_string(at));
            // The sink fails: it gets the same calls up to the failure
            // either way, and nothing after it.
            const Load sinkHere = load(table(2000), RecordCalls::OnReadingThread, n.needs, at);
            const Load sinkOwn = load(table(2000), RecordCalls::OnOwnThread, n.needs, at);
            EXPECT_EQ(sinkHere.error, "the sink fails at record " + std::to_string(at));
            EXPECT_EQ(sinkOwn.error, sinkHere.error);
            EXPECT_EQ(sinkOwn.calls, sinkHere.calls);
            EXPECT_EQ(recordOf(sinkOwn.calls.back()), at);
            EXPECT_EQ(sinkOwn.liveObjects, 0);
            // The engine fails: every whole record before it is given; on
            // the reading thread the failing record's first field was given
            // too, which no sink writes without the record's end.
            const Load readHere = load(table(2000), RecordCalls::OnReadingThread, n.needs, std::nullopt, at);
            const Load readOwn = load(table(2000), RecordCalls::OnOwnThread, n.needs, std::nullopt, at);
            EXPECT_EQ(readHere.error, "読み取りエラー");
            EXPECT_EQ(readOwn.error, readHere.error);
            EXPECT_EQ(readOwn.calls, withoutCellsOf(readHere.calls, at));
            EXPECT_EQ(readOwn.calls.back(), at == 1 ? "count 2000" : "done " + std::to_string(at - 1));
            EXPECT_EQ(readOwn.liveObjects, 0);
        }
    }
}

}  // namespace
