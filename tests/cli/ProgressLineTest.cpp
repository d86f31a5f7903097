// tabulon-export's progress line: shown on a terminal after half a second,
// rewritten in place, erased at the end; the records pass on unchanged.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>

#include "cli/ProgressLine.h"

namespace {

using namespace std::chrono_literals;

// Records what reaches the sink behind the progress line.
class RecordingSink : public db::TableSink {
public:
    void setColumnCount(int fields) override { log += "cols " + std::to_string(fields) + ";"; }
    void setHeader(int c, const std::string& text) override { log += "h" + std::to_string(c) + " " + text + ";"; }
    void setRecordCount(long long records) override { log += "count " + std::to_string(records) + ";"; }
    void setCell(int c, int row, std::string&& text) override {
        log += std::to_string(c) + "," + std::to_string(row) + " " + text + ";";
    }
    void recordDone(int row) override { log += "done " + std::to_string(row) + ";"; }
    void finish() override { log += "finish;"; }
    std::string log;
};

class Pipe {
public:
    Pipe() {
        EXPECT_EQ(::pipe2(fds_, O_NONBLOCK), 0);
    }
    ~Pipe() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    int writeEnd() const { return fds_[1]; }
    std::string read() {
        std::string out;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) out.append(buffer, std::size_t(n));
        return out;
    }

private:
    int fds_[2];
};

TEST(ProgressLineTest, TextGivesRecordsRateAndTimeLeft) {
    struct Case {
        long long done, total;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {250000, 1000000, 1.0, "250000 / 1000000 件  250000 件/秒  残り 0:03"},
        {1000, 1000000, 2.0, "1000 / 1000000 件  500 件/秒  残り 33:18"},
        {0, 10, 0.5, "0 / 10 件  0 件/秒  残り 0:00"},
        {12, 10, 1.0, "12 / 10 件  12 件/秒  残り 0:00"},  // more records than announced
    };
    for (const Case& c : cases) EXPECT_EQ(cli::ProgressLine::text(c.done, c.total, c.seconds), c.text);
}

TEST(ProgressLineTest, ShownAfterHalfASecondRewrittenAndErased) {
    auto now = std::chrono::steady_clock::time_point{};
    Pipe terminal;
    RecordingSink sink;
    std::string expectedLog = "cols 1;h0 id;count 2000;";
    {
        cli::ProgressLine line(sink, terminal.writeEnd(), [&now] { return now; });
        line.setColumnCount(1);
        line.setHeader(0, "id");
        line.setRecordCount(2000);
        // Within the first half second: nothing.
        for (int row = 1; row <= 600; ++row) {
            now += 1ms;
            line.setCell(0, row, std::to_string(row));
            line.recordDone(row);
            if (row <= 2) expectedLog += "0," + std::to_string(row) + " " + std::to_string(row) + ";done " +
                                         std::to_string(row) + ";";
        }
        EXPECT_EQ(sink.log.substr(0, expectedLog.size()), expectedLog);
        const std::string first = terminal.read();
        // Checked at row 1, 257 and 513: at 513 ms it shows.
        EXPECT_EQ(first, "\r" + cli::ProgressLine::text(513, 2000, 0.513) + "\x1b[K");
        for (int row = 601; row <= 2000; ++row) {
            now += 1ms;
            line.recordDone(row);
        }
        // Checked every 256 records (256 ms here), so each check rewrites it.
        std::string expected;
        for (int row : {769, 1025, 1281, 1537, 1793})
            expected += "\r" + cli::ProgressLine::text(row, 2000, row / 1000.0) + "\x1b[K";
        EXPECT_EQ(terminal.read(), expected);
        line.finish();
        EXPECT_EQ(terminal.read(), "\r\x1b[K");
    }
    EXPECT_EQ(terminal.read(), "");  // erased once
    EXPECT_NE(sink.log.find("done 2000;finish;"), std::string::npos);
}

TEST(ProgressLineTest, AFailureErasesTheLineBeforeItsMessage) {
    auto now = std::chrono::steady_clock::time_point{};
    Pipe terminal;
    RecordingSink sink;
    {
        cli::ProgressLine line(sink, terminal.writeEnd(), [&now] { return now; });
        line.setRecordCount(10);
        now += 1s;
        line.recordDone(1);
        EXPECT_EQ(terminal.read(), "\r" + cli::ProgressLine::text(1, 10, 1.0) + "\x1b[K");
        // The load fails here: no finish.
    }
    EXPECT_EQ(terminal.read(), "\r\x1b[K");
}

TEST(ProgressLineTest, AQuickExportWritesNothing) {
    auto now = std::chrono::steady_clock::time_point{};
    Pipe terminal;
    RecordingSink sink;
    {
        cli::ProgressLine line(sink, terminal.writeEnd(), [&now] { return now; });
        line.setRecordCount(1000);
        for (int row = 1; row <= 1000; ++row) {
            now += 100us;
            line.recordDone(row);
        }
        line.finish();
    }
    EXPECT_EQ(terminal.read(), "");
}

}  // namespace
