#pragma once
// The progress of a table load or an export, at the right of the status bar
// while the work runs: the records done of the table's record count, and a
// cancel button beside them.

#include <QWidget>

#include "platform/ui/WorkRunner.h"

class QProgressBar;
class QPushButton;

class ProgressPanel : public QWidget, public platform::ProgressDisplay {
    Q_OBJECT
public:
    explicit ProgressPanel(QWidget* parent = nullptr);

    void showProgress(long long done, long long total, bool cancellable) override;
    void hideProgress() override;
    // Whether the user's input for `target` reaches it while work runs: the
    // cancel button's, while it shows.
    bool passesInput(const QObject* target) const;

    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The text the bar shows for `done` of `total`.
    static QString progressText(long long done, long long total);

private:
    QProgressBar* bar_;
    QPushButton* cancel_;
};
