#include "platform/ui/WorkRunner.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>
#include <stdexcept>
#include <utility>

#include "platform/ui/Application.h"
#include "platform/work/IdleCalls.h"

namespace platform {

namespace {

const QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::registerEventType());

std::chrono::milliseconds g_showAfter = WorkRunner::kShowAfter;

bool isUserInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
    }
}

bool isEscape(const QEvent* event) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == 0;
}

// A key press held while the window was busy, given to its target now: a
// shortcut of the window's own actions triggers its action, as the key would
// have done; any other key goes to the target.
void replay(QWidget* window, QObject* target, QEvent* event) {
    if (event->type() == QEvent::KeyPress && window != nullptr) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : window->actions()) {
                if (action->isEnabled() && action->shortcuts().contains(pressed)) {
                    action->trigger();
                    return;
                }
            }
        }
    }
    QCoreApplication::sendEvent(target, event);
}

}  // namespace

WorkRunner::WorkRunner(QWidget* window, ProgressDisplay* display)
    : window_(window), display_(display), showTimer_(new QTimer(this)), progressTimer_(new QTimer(this)) {
    showTimer_->setSingleShot(true);
    connect(showTimer_, &QTimer::timeout, this, [this] { show(); });
    progressTimer_->setInterval(kProgressEvery);
    connect(progressTimer_, &QTimer::timeout, this, [this] { updateProgress(); });
    // Started now: the first command does not wait for it.
    thread_ = std::thread([this] { serve(); });
}

WorkRunner::~WorkRunner() {
    // The running work stops at its next step; the thread then ends.
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    if (work_) work_->stop();
    taskReady_.notify_one();
    thread_.join();
    if (work_) {
        QCoreApplication::instance()->removeEventFilter(this);
        // The window goes: what waited for it is dropped.
        endBusy();
    }
    setBusyCursor(false);
}

void WorkRunner::setShowAfter(std::chrono::milliseconds delay) { g_showAfter = delay; }

void WorkRunner::start(std::string cancelMessage, Task task, std::function<void()> ended) {
    if (running()) throw std::logic_error("work started while other work runs");
    work_ = std::make_unique<Work>(std::move(cancelMessage));
    work_->setWake([this] { wake(); });
    beginBusy();
    ended_ = std::move(ended);
    failure_ = nullptr;
    shown_ = false;
    closing_ = false;
    QCoreApplication::instance()->installEventFilter(this);
    if (g_showAfter.count() <= 0) {
        show();
    } else {
        showTimer_->start(g_showAfter);
    }
    {
        std::lock_guard lock(mutex_);
        task_ = std::move(task);
        taskWork_ = work_.get();
        taskEnded_ = false;
        error_ = nullptr;
    }
    taskReady_.notify_one();
}

void WorkRunner::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        taskReady_.wait(lock, [this] { return quit_ || task_; });
        if (!task_) return;
        Task task = std::exchange(task_, nullptr);
        Work* work = taskWork_;
        lock.unlock();
        std::exception_ptr error;
        try {
            const Work::RunsHere here(*work);
            task(*work);
        } catch (...) {
            error = std::current_exception();
        }
        // A wait that the cancel ended fails in its own way: the work ends
        // as cancelled all the same.
        if (error && work->stopped()) {
            try {
                work->raiseIfStopped();
            } catch (...) {
                error = std::current_exception();
            }
        }
        task = nullptr;
        lock.lock();
        taskEnded_ = true;
        error_ = error;
        lock.unlock();
        wake();
        lock.lock();
    }
}

void WorkRunner::then(std::function<void()> step) {
    if (running()) {
        steps_.push_back(std::move(step));
    } else {
        step();
    }
}

void WorkRunner::whenIdle(std::function<void()> call) {
    if (!deferWhileBusy(call)) call();
}

void WorkRunner::cancel() {
    if (work_) work_->cancel();
}

void WorkRunner::wake() { QCoreApplication::postEvent(this, new QEvent(kWake)); }

void WorkRunner::customEvent(QEvent* event) {
    if (event->type() != kWake || !work_) return;
    try {
        work_->deliver();
    } catch (...) {
        // A change that the window could not make ends the work with its error.
        if (!failure_) failure_ = std::current_exception();
        work_->stop();
    }
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        ended = taskEnded_;
    }
    if (ended) finish();
}

void WorkRunner::show() {
    if (!work_ || shown_) return;
    // Input held so far stays held; what comes from now on is ignored.
    shown_ = true;
    setBusyCursor(true);
    updateProgress();
    progressTimer_->start();
}

void WorkRunner::updateProgress() {
    if (work_ && display_ != nullptr) display_->showProgress(work_->done(), work_->total(), work_->cancellable());
}

void WorkRunner::setBusyCursor(bool busy) {
    if (busy == busyCursor_) return;
    busyCursor_ = busy;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void WorkRunner::finish() {
    std::exception_ptr error = failure_;
    try {
        // The calls posted after the last delivery.
        work_->deliver();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    if (!error) {
        std::lock_guard lock(mutex_);
        error = error_;
    }
    showTimer_->stop();
    progressTimer_->stop();
    QCoreApplication::instance()->removeEventFilter(this);
    if (shown_ && display_ != nullptr) display_->hideProgress();
    work_.reset();
    std::function<void()> ended = std::move(ended_);
    ended_ = nullptr;
    auto held = std::move(held_);
    held_.clear();
    if (ended) {
        try {
            ended();
        } catch (...) {
            if (!error) error = std::current_exception();
        }
    }
    if (closing_) {
        // A window that closed shows nothing more: the program ends.
        steps_.clear();
        endBusy();
        setBusyCursor(false);
        return;
    }
    if (error) {
        steps_.clear();
        // The busy cursor goes before an error is shown.
        setBusyCursor(false);
        guard([&error] { std::rethrow_exception(error); });
    } else {
        const bool stepsDone = runSteps();
        if (!running()) setBusyCursor(false);
        // Work that a step or the input itself starts holds the rest again.
        if (stepsDone) replayHeld(std::move(held));
        if (running()) return;
    }
    // The window waits for the user again: what waited for that comes
    // after what is queued now (the repaint of what the work changed).
    for (std::function<void()>& call : endBusy())
        QMetaObject::invokeMethod(this, [call = std::move(call)] { guard(call); }, Qt::QueuedConnection);
}

bool WorkRunner::runSteps() {
    std::vector<std::function<void()>> steps = std::move(steps_);
    steps_.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::exception_ptr error;
        try {
            steps[i]();
        } catch (...) {
            error = std::current_exception();
        }
        if (error) {
            steps_.clear();
            setBusyCursor(false);
            guard([&error] { std::rethrow_exception(error); });
            return false;
        }
        if (running()) {
            // The step started work: the steps after it wait for it too.
            steps_.insert(steps_.end(), std::make_move_iterator(steps.begin() + std::ptrdiff_t(i) + 1),
                          std::make_move_iterator(steps.end()));
            return true;
        }
    }
    return true;
}

void WorkRunner::replayHeld(std::vector<HeldInput>&& held) {
    // In the order held and before any input that comes after it: work that
    // one of them starts holds those after it, in their order.
    const QPointer<QWidget> window(window_);
    for (HeldInput& input : held) {
        if (running()) {
            held_.push_back(std::move(input));
        } else if (input.first) {
            replay(window, input.first, input.second.get());
        }
    }
}

bool WorkRunner::eventFilter(QObject* target, QEvent* event) {
    if (!work_) return false;
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && target == window_) {
        // The window closes and the program ends: the work stops.
        closing_ = true;
        work_->stop();
        return false;
    }
    if (!isUserInput(type)) return false;
    if (passes_ && passes_(target, event)) return false;
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && isEscape(event)) {
        if (type == QEvent::KeyPress) cancel();
        event->accept();
        return true;
    }
    // A shortcut taken here as the focus widget's own key is not triggered;
    // the key itself then comes here as a key press.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (!shown_) held_.emplace_back(target, std::unique_ptr<QEvent>(event->clone()));
    return true;
}

}  // namespace platform
