#include "app/Edit.h"

#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"

void TEdit::setAnsiText(const std::string& text) {
    text_ = text;
    QLineEdit::setText(platform::toQString(text));
    setCursorPosition(0);
}
