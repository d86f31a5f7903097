#include "app/Edit.h"

#include "platform/CodePage.h"

void TEdit::setAnsiText(const std::string& text) {
    text_ = text;
    QLineEdit::setText(platform::toQString(text));
    setCursorPosition(0);
}
