#pragma once
// The status bar with one panel (panel 0) across its whole width and a size
// grip. Panel texts are code page strings.

#include <QStatusBar>
#include <string>

class QLabel;

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kHeight = 19;
    explicit TStatusBar(QWidget* parent = nullptr);
    const std::string& panelText(int panel = 0) const;
    void setPanelText(int panel, const std::string& text);

private:
    QLabel* panel0_;
    std::string text0_;
};
