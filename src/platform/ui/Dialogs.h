#pragma once
// Modal dialogs of the program: message dialogs, the open and save file
// dialogs and the boxes of the error display. All of them are reached
// through one seam, so that tests can answer them; without a seam installed
// the real dialogs open.

#include <QString>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace platform {

enum class MsgDlgType { Warning, Information, Confirmation };
enum class MsgDlgBtn { OK, Yes, No, Cancel };

// What a modal window returns.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// Settings of a file dialog; `fileName` is a full path in the code page.
struct FileDialogSettings {
    bool save = false;
    std::string fileName;
    std::string filter;      // "description|pattern", pairs separated by "|"
    std::string defaultExt;  // without the dot; empty for none
    // The folder the dialog starts in when `fileName` names none (empty:
    // the working folder).
    std::string initialDir;
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // Shows a file dialog; returns false when it is cancelled, otherwise
    // sets settings.fileName to the chosen full path.
    virtual bool executeFileDialog(FileDialogSettings& settings, QWidget* owner) = 0;
    // `defaultButton`, when given, is the default button; otherwise OK when
    // present, else Yes.
    virtual int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons,
                           QWidget* owner, std::optional<MsgDlgBtn> defaultButton) = 0;
    // The top-level error display's box: caption, text, error icon, OK.
    virtual void errorBox(const std::string& caption, const std::string& text, QWidget* owner) = 0;
    // Asks for a database password with `prompt` (masked entry, OK and
    // Cancel); nullopt when it is cancelled. The text is in the code page.
    virtual std::optional<std::string> passwordDlg(const std::string& prompt, QWidget* owner) = 0;
};

// Installs a seam (nullptr: the real dialogs again).
void setDialogSeam(DialogSeam* seam);

bool executeFileDialog(FileDialogSettings& settings, QWidget* owner);
int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons,
               QWidget* owner = nullptr, std::optional<MsgDlgBtn> defaultButton = std::nullopt);
void errorBox(const std::string& caption, const std::string& text, QWidget* owner);
std::optional<std::string> passwordDlg(const std::string& prompt, QWidget* owner);

// The real dialogs, for the seam's default and for tests of the dialogs.
namespace real {
bool executeFileDialog(FileDialogSettings& settings, QWidget* owner);
int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons, QWidget* owner,
               std::optional<MsgDlgBtn> defaultButton = std::nullopt);
void errorBox(const std::string& caption, const std::string& text, QWidget* owner);
std::optional<std::string> passwordDlg(const std::string& prompt, QWidget* owner);
}  // namespace real

// "Access2000(*.mdb)|*.mdb" in the file dialog's own form: the description,
// followed by " (patterns)" unless it ends with them already
// ("Access2000(*.mdb)"; "Text|*.txt" gives "Text (*.txt)").
QStringList fileDialogFilters(const std::string& filter);

}  // namespace platform
