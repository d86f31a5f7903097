#include "platform/ui/LongWork.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace platform {

namespace {

// Steps between two readings of the clock.
constexpr int kStepsPerCheck = 64;

LongWork* g_running = nullptr;
std::chrono::milliseconds g_showAfter = LongWork::kShowAfter;
bool g_cursorShown = false;
// Commands running inside the guard (see Application.cpp): the busy cursor
// stays until the command ends, not only its long work.
int g_commandDepth = 0;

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

}  // namespace

CommandScope::CommandScope() { ++g_commandDepth; }

CommandScope::~CommandScope() {
    if (--g_commandDepth == 0) endBusyCursor();
}

class LongWork::InputFilter : public QObject {
public:
    explicit InputFilter(LongWork& work) : work_(work) {}

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Close && target->isWidgetType() && static_cast<QWidget*>(target)->isWindow()) {
            work_.cancel();
            event->ignore();
            return true;
        }
        if (!isUserInput(type)) return false;
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) && work_.display_ != nullptr &&
            work_.display_->passesInput(target))
            return false;
        if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) work_.cancel();
        // A shortcut taken here as the focus widget's own key is not
        // triggered; the key itself then comes here as a key press.
        if (type == QEvent::ShortcutOverride) event->accept();
        return true;
    }

private:
    LongWork& work_;
};

LongWork::LongWork(ProgressDisplay* display, std::string cancelMessage)
    : display_(display),
      cancelMessage_(std::move(cancelMessage)),
      countdown_(kStepsPerCheck),
      start_(std::chrono::steady_clock::now()),
      outer_(g_running) {
    g_running = this;
}

LongWork::~LongWork() {
    g_running = outer_;
    if (!shown_) return;
    delete filter_;
    if (display_ != nullptr) display_->hideProgress();
    if (g_commandDepth == 0) endBusyCursor();
}

LongWork* LongWork::running() { return g_running; }

void LongWork::setShowAfter(std::chrono::milliseconds delay) { g_showAfter = delay; }

void LongWork::cancel() {
    if (cancellable()) cancelled_ = true;
}

void LongWork::show(long long done) {
    shown_ = true;
    if (display_ == nullptr || QApplication::instance() == nullptr) return;
    filter_ = new InputFilter(*this);
    QApplication::instance()->installEventFilter(filter_);
    if (!g_cursorShown) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_cursorShown = true;
    }
    display_->showProgress(done, total_, cancellable());
}

void LongWork::poll(long long done) {
    countdown_ = kStepsPerCheck;
    const auto now = std::chrono::steady_clock::now();
    if (!shown_) {
        if (now - start_ < g_showAfter) return;
        show(done);
    }
    if (filter_ != nullptr && now >= nextRepaint_) {
        display_->showProgress(done, total_, cancellable());
        QApplication::processEvents();
        nextRepaint_ = std::chrono::steady_clock::now() + kRepaintEvery;
    }
    if (cancelled_) throw ECancelled(cancelMessage_);
}

void endBusyCursor() {
    if (!g_cursorShown) return;
    g_cursorShown = false;
    QApplication::restoreOverrideCursor();
}

}  // namespace platform
