#include "app/StatusBar.h"

#include <QApplication>
#include <QLabel>

#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent), panel0_(new QLabel(this)) {
    setSizeGripEnabled(true);
    setFont(QApplication::font("QStatusBar"));
    panel0_->setTextFormat(Qt::PlainText);
    panel0_->setFrameShape(QFrame::Panel);
    panel0_->setFrameShadow(QFrame::Sunken);
    // The one panel reaches the right edge, whatever its designed width.
    addWidget(panel0_, 1);
}

const std::string& TStatusBar::panelText(int) const { return text0_; }

void TStatusBar::setPanelText(int, const std::string& text) {
    text0_ = text;
    panel0_->setText(platform::toQString(text));
}
