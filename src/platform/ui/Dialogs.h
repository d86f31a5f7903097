#pragma once
// Modal dialogs of the program: message dialogs, the open and save file
// dialogs and the boxes of the error display. All of them are reached
// through one seam, so that tests can answer them; without a seam installed
// the real dialogs open.

#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace platform {

enum class MsgDlgType { Warning, Information, Confirmation };
enum class MsgDlgBtn { OK, Yes, Cancel };

// What a modal window returns.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6 };

// Settings of a file dialog; `fileName` is a full path in the code page.
struct FileDialogSettings {
    bool save = false;
    std::string fileName;
    std::string filter;      // "description|pattern", pairs separated by "|"
    std::string defaultExt;  // without the dot; empty for none
};

class DialogSeam {
public:
    virtual ~DialogSeam() = default;
    // Shows a file dialog; returns false when it is cancelled, otherwise
    // sets settings.fileName to the chosen full path.
    virtual bool executeFileDialog(FileDialogSettings& settings, QWidget* owner) = 0;
    virtual int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons,
                           QWidget* owner) = 0;
    // The top-level error display's box: caption, text, error icon, OK.
    virtual void errorBox(const std::string& caption, const std::string& text, QWidget* owner) = 0;
};

// Installs a seam (nullptr: the real dialogs again).
void setDialogSeam(DialogSeam* seam);

bool executeFileDialog(FileDialogSettings& settings, QWidget* owner);
int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons,
               QWidget* owner = nullptr);
void errorBox(const std::string& caption, const std::string& text, QWidget* owner);

// The real dialogs, for the seam's default and for tests of the dialogs.
namespace real {
bool executeFileDialog(FileDialogSettings& settings, QWidget* owner);
int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons, QWidget* owner);
void errorBox(const std::string& caption, const std::string& text, QWidget* owner);
}  // namespace real

// "Access2000(*.mdb)|*.mdb" in the file dialog's own form: the description,
// followed by " (patterns)" unless it ends with them already
// ("Access2000(*.mdb)"; "Text|*.txt" gives "Text (*.txt)").
QStringList fileDialogFilters(const std::string& filter);

}  // namespace platform
