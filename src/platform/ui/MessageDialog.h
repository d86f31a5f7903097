#pragma once
// The message dialog window: caption and icon by kind, the text wrapped
// within half the screen's width, a row of buttons of equal width, centred
// on the screen. Escape and the close box answer Cancel, or No where there
// is no Cancel.

#include <QDialog>
#include <QFont>
#include <vector>

#include "platform/ui/Dialogs.h"

class QPushButton;

namespace platform {

class MessageDialog : public QDialog {
    Q_OBJECT
public:
    MessageDialog(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons,
                  QWidget* owner, std::optional<MsgDlgBtn> defaultButton = std::nullopt);
    QPushButton* button(MsgDlgBtn which) const;
    QPushButton* defaultButton() const { return default_; }
    // The least width that shows the caption whole in a window manager's
    // title bar: the caption in a bold title font, and room for the frame's
    // icon and buttons.
    static int minimumWidthFor(const QString& caption, const QFont& font);

protected:
    void reject() override;

private:
    std::vector<std::pair<MsgDlgBtn, QPushButton*>> buttons_;
    QPushButton* default_ = nullptr;
};

}  // namespace platform
