#pragma once
// A dialog seam for tests: records every dialog the program opens and
// answers it from what the test queued. Installed for its lifetime.

#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"

namespace testsupport {

struct ShownMessage {
    std::string text;
    platform::MsgDlgType type;
    std::vector<platform::MsgDlgBtn> buttons;
    std::optional<platform::MsgDlgBtn> defaultButton;  // as the program asked
};

struct ShownError {
    std::string caption;
    std::string text;
    QWidget* owner;
    std::exception_ptr error;  // the error shown, when it was raised
};

struct ShownFileDialog {
    platform::FileDialogSettings settings;  // as the program set it up
};

class ScriptedDialogs : public platform::DialogSeam {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers for the next file dialogs: a path chooses it, nullopt cancels.
    std::deque<std::optional<std::string>> fileAnswers;
    // Answers for the next message dialogs (mrOk when none is queued).
    std::deque<int> messageAnswers;
    // Answers for the next password dialogs: a password, or nullopt for
    // Cancel (Cancel when none is queued).
    std::deque<std::optional<std::string>> passwordAnswers;
    std::vector<std::string> passwordPrompts;

    std::vector<ShownFileDialog> fileDialogs;
    std::vector<ShownMessage> messages;
    std::vector<ShownError> errors;

    bool executeFileDialog(platform::FileDialogSettings& settings, QWidget* owner) override;
    int messageDlg(const std::string& text, platform::MsgDlgType type, const std::vector<platform::MsgDlgBtn>& buttons,
                   QWidget* owner, std::optional<platform::MsgDlgBtn> defaultButton) override;
    void errorBox(const std::string& caption, const std::string& text, QWidget* owner) override;
    std::optional<std::string> passwordDlg(const std::string& prompt, QWidget* owner) override;
};

}  // namespace testsupport
