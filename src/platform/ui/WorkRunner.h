#pragma once
// The window's long work: a command hands the part of its work that may take
// long (reading a table, the table list, an export) to a worker thread, and
// the window stays live meanwhile: it repaints, makes the changes that the
// work posts, and, once the work has run for half a second, shows the busy
// cursor and, when the work has a total, the records done of it, updated
// four times a second.
//
// No other command starts while work runs. The user's input that comes
// before the work shows is held and goes to its targets when the work ends
// without an error, as a busy window would have taken it then (keys typed
// into the list's search in a row stay one search); what comes once the work
// shows is ignored. What passes at any time: the Escape key and the
// cancel control, which cancel cancellable work (its next step raises
// ECancelled, and the command ends as it would on a failure there), the input
// that the window lets pass (scrolling the grid), and a request to close the
// window, which stops the work and lets the window close: the program then
// ends without a message, and the worker is joined when the runner goes.

#include <QObject>
#include <QPointer>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/work/Work.h"

class QEvent;
class QTimer;
class QWidget;

namespace platform {

// What a window shows of long work.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    // The records done of the total; total < 0 when the work has none to
    // show (only the busy cursor). Called a few times a second.
    virtual void showProgress(long long done, long long total, bool cancellable) = 0;
    virtual void hideProgress() = 0;
};

class WorkRunner : public QObject {
public:
    static constexpr std::chrono::milliseconds kShowAfter{500};
    static constexpr std::chrono::milliseconds kProgressEvery{250};

    // The work of `window`, shown by `display` (which may be null: then
    // nothing but the cursor shows).
    WorkRunner(QWidget* window, ProgressDisplay* display);
    // Stops the running work and ends the worker thread.
    ~WorkRunner() override;
    WorkRunner(const WorkRunner&) = delete;
    WorkRunner& operator=(const WorkRunner&) = delete;

    using Task = std::function<void(Work&)>;
    // Runs `task` on the runner's worker thread; no work may be running. `ended` runs
    // on this thread once the task has ended and the calls it posted have
    // run, however it ended, before its error is shown. Without a cancel
    // message the user cannot cancel the work.
    void start(std::string cancelMessage, Task task, std::function<void()> ended = {});
    // Runs `step` after the running work and the steps given before it, if
    // none of them failed (a step that starts work of its own holds the
    // steps after it until that work ends); at once when no work runs.
    void then(std::function<void()> step);

    // Runs `call` at once when no work runs, else once the running work has
    // ended, however it ended, and the steps after it are done
    // (platform/work/IdleCalls.h).
    void whenIdle(std::function<void()> call);

    bool running() const { return work_ != nullptr; }
    // The user's cancel of the running work.
    void cancel();
    // Whether input for `target` passes while work runs.
    void setInputPass(std::function<bool(const QObject* target, const QEvent* event)> passes) {
        passes_ = std::move(passes);
    }
    // How long work runs before it shows (tests show it at once).
    static void setShowAfter(std::chrono::milliseconds delay);

protected:
    bool eventFilter(QObject* target, QEvent* event) override;
    void customEvent(QEvent* event) override;

private:
    // The worker thread: runs each task given to it.
    void serve();
    // From the worker thread: the runner delivers and looks for the end.
    void wake();
    void show();
    void updateProgress();
    // The work has ended: the steps of its end, then those queued by then().
    void finish();
    // The steps queued by then(); false when one failed.
    bool runSteps();
    // Held input: the target and a copy of the event.
    using HeldInput = std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>;
    void replayHeld(std::vector<HeldInput>&& held);
    void setBusyCursor(bool busy);

    QWidget* window_;
    ProgressDisplay* display_;
    std::unique_ptr<Work> work_;
    std::thread thread_;
    std::function<void()> ended_;
    std::vector<std::function<void()>> steps_;
    std::function<bool(const QObject*, const QEvent*)> passes_;
    QTimer* showTimer_;
    QTimer* progressTimer_;
    bool shown_ = false;
    bool closing_ = false;
    bool busyCursor_ = false;
    std::vector<HeldInput> held_;
    std::exception_ptr failure_;  // of a change posted by the work

    // Shared with the worker thread.
    std::mutex mutex_;
    std::condition_variable taskReady_;
    Task task_;                 // given, not yet taken
    Work* taskWork_ = nullptr;
    bool taskEnded_ = false;
    std::exception_ptr error_;  // of the task that ended
    bool quit_ = false;
};

}  // namespace platform
