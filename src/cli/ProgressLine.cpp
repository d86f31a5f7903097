/*
 * Each finished record goes to the inner sink first; the line is then redrawn from its row number,
 * but only when a record counter and then the clock allow it. The total shown is 0 until
 * setRecordCount has been called, so that call has to come before the first redraw. Both finish
 * and the destructor erase the line, and shown_ makes a second erase write nothing.
 */
#include "cli/ProgressLine.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/text/CodePage.h"

namespace cli {

namespace {

// countdown_ starts at 1, so the clock is read at the first record and then after every 256 more:
// rows 1, 257, 513.
constexpr int kRecordsPerCheck = 256;

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;  // the progress is not worth an error
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

// start_ calls the member clock_, as the parameter has been moved from by then; this relies on
// clock_, start_ and next_ being declared in that order.
ProgressLine::ProgressLine(db::TableSink& inner, int fd, Clock clock)
    : inner_(inner), fd_(fd), clock_(std::move(clock)), start_(clock_()), next_(start_ + kShowAfter) {}

ProgressLine::~ProgressLine() { erase(); }

void ProgressLine::setRecordCount(long long records) {
    total_ = records;
    inner_.setRecordCount(records);
}

void ProgressLine::recordDone(int row) {
    inner_.recordDone(row);
    if (--countdown_ > 0) return;
    countdown_ = kRecordsPerCheck;
    update(row);
}

void ProgressLine::finish() {
    inner_.finish();
    erase();
}

std::string ProgressLine::text(long long done, long long total, double seconds) {
    const double rate = seconds > 0 ? double(done) / seconds : 0;
    // Adding 0.5 rounds to the nearest second: 300 of 1000 records in 2 seconds is 150 a second,
    // 700 / 150 is 4.67, shown as 0:05. More records than the total leave 0, not a negative time.
    const long long left = rate > 0 ? static_cast<long long>(double(std::max(total - done, 0LL)) / rate + 0.5) : 0;
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%lld / %lld", done, total);
    char speed[48];
    std::snprintf(speed, sizeof speed, "%.0f", rate);
    char time[32];
    std::snprintf(time, sizeof time, "%lld:%02lld", left / 60, left % 60);
    return std::string(numbers) + platform::T(" 件  ") + speed + platform::T(" 件/秒  残り ") + time;
}

void ProgressLine::update(long long done) {
    const auto now = clock_();
    if (now < next_) return;
    next_ = now + kRewriteEvery;
    shown_ = true;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // Back to the line's start, the text, the rest of the old line erased.
    std::string line = "\r";
    line.append(text(done, total_, seconds)).append("\x1b[K");
    writeAll(fd_, line);
}

void ProgressLine::erase() {
    if (!shown_) return;
    shown_ = false;
    writeAll(fd_, "\r\x1b[K");
}

}  // namespace cli
