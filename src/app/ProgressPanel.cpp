#include "app/ProgressPanel.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"

namespace {
constexpr int kBarWidth = 160;
constexpr int kPermille = 1000;
}  // namespace

ProgressPanel::ProgressPanel(QWidget* parent)
    : QWidget(parent), bar_(new QProgressBar(this)), cancel_(new QPushButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    bar_->setRange(0, kPermille);
    bar_->setFixedWidth(kBarWidth);
    bar_->setTextVisible(true);
    bar_->setAlignment(Qt::AlignCenter);
    // The button's caption is the dialogs' Cancel; it takes no focus, so
    // the focus stays where the user left it.
    cancel_->setText(platform::toQString(platform::T("キャンセル")));
    cancel_->setFocusPolicy(Qt::NoFocus);
    cancel_->setAutoDefault(false);
    layout->addWidget(bar_);
    layout->addWidget(cancel_);
    hide();
}

QString ProgressPanel::progressText(long long done, long long total) {
    const QLocale locale = QLocale::system();
    return platform::toQString(platform::T("%1 / %2 件"))
        .arg(locale.toString(done), locale.toString(total));
}

void ProgressPanel::showProgress(long long done, long long total, bool cancellable) {
    if (total < 0) return;  // only the busy cursor
    const long long shown = std::clamp(done, 0LL, total);
    bar_->setValue(total > 0 ? static_cast<int>(shown * kPermille / total) : 0);
    bar_->setFormat(progressText(shown, total));
    cancel_->setVisible(cancellable);
    if (isHidden()) show();
}

void ProgressPanel::hideProgress() { hide(); }

bool ProgressPanel::passesInput(const QObject* target) const { return target == cancel_ && cancel_->isVisible(); }
