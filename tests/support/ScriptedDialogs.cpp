#include "support/ScriptedDialogs.h"

namespace testsupport {

ScriptedDialogs::ScriptedDialogs() { platform::setDialogSeam(this); }

ScriptedDialogs::~ScriptedDialogs() { platform::setDialogSeam(nullptr); }

bool ScriptedDialogs::executeFileDialog(platform::FileDialogSettings& settings, QWidget*) {
    fileDialogs.push_back({settings});
    if (fileAnswers.empty()) return false;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (!answer) return false;
    settings.fileName = *answer;
    return true;
}

int ScriptedDialogs::messageDlg(const std::string& text, platform::MsgDlgType type,
                                const std::vector<platform::MsgDlgBtn>& buttons, QWidget*,
                                std::optional<platform::MsgDlgBtn> defaultButton) {
    messages.push_back({text, type, buttons, defaultButton});
    if (messageAnswers.empty()) return platform::mrOk;
    int answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

void ScriptedDialogs::errorBox(const std::string& caption, const std::string& text, QWidget* owner) {
    // The top-level error display shows the error it is handling.
    errors.push_back({caption, text, owner, std::current_exception()});
}

std::optional<std::string> ScriptedDialogs::passwordDlg(const std::string& prompt, QWidget*) {
    passwordPrompts.push_back(prompt);
    if (passwordAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    return answer;
}

}  // namespace testsupport
