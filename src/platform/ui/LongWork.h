#pragma once
// Long work of a command on the user-interface thread, kept alive on screen.
//
// A command that may take long makes a LongWork and calls step() after each
// record. Once the work has run for half a second the busy cursor shows and,
// when the work has a total, the window's progress display shows the records
// done of it; a few times a second the window is repainted. Meanwhile the
// user's input starts nothing: keys, mouse buttons, the wheel, drops and
// shortcuts are swallowed, except the cancel control and the Escape key,
// which stop cancellable work: its next step raises ECancelled with the
// work's message, so that the command ends as it would on a failure there.
// A request to close a window stops the work too (the window stays open).

#include <chrono>
#include <string>

#include "platform/errors/Exception.h"

class QObject;

namespace platform {

TABULON_ERROR_CLASS(ECancelled, Exception);

// What a window shows of long work.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    // The records done of the total; total < 0 when the work has none to
    // show (only the busy cursor). Called a few times a second.
    virtual void showProgress(long long done, long long total, bool cancellable) = 0;
    virtual void hideProgress() = 0;
    // Whether the user's input for `target` reaches it while work runs.
    virtual bool passesInput(const QObject* target) const = 0;
};

class LongWork {
public:
    static constexpr std::chrono::milliseconds kShowAfter{500};
    static constexpr std::chrono::milliseconds kRepaintEvery{250};

    // `display` may be null: then nothing shows and nothing is repainted.
    // Without a cancel message the work cannot be cancelled.
    LongWork(ProgressDisplay* display, std::string cancelMessage = std::string());
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    void setTotal(long long total) { total_ = total; }
    // `done` records of the total are done. Cheap: the clock is read only
    // every few dozen steps.
    void step(long long done) {
        if (--countdown_ <= 0) poll(done);
    }

    // How long work runs before it shows (tests show it at once).
    static void setShowAfter(std::chrono::milliseconds delay);

    // The work running now, if any (the cancel control stops it).
    static LongWork* running();
    bool cancellable() const { return !cancelMessage_.empty(); }
    // Stops cancellable work at its next step.
    void cancel();
    bool shown() const { return shown_; }

private:
    class InputFilter;
    void poll(long long done);
    void show(long long done);

    ProgressDisplay* display_;
    std::string cancelMessage_;
    long long total_ = -1;
    int countdown_;
    bool shown_ = false;
    bool cancelled_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point nextRepaint_;
    InputFilter* filter_ = nullptr;
    LongWork* outer_;
};

// A command that runs (the command guard makes one): the busy cursor that
// its long work showed stays until the command ends.
class CommandScope {
public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
};

// Takes away the busy cursor that long work showed.
void endBusyCursor();

}  // namespace platform
