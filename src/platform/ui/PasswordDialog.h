#pragma once
// The database password dialog: a prompt, a masked entry, OK and Cancel.
// The entry's text is never shown, copied or kept in an undo history; the
// dialog hands it over once and clears its entry.

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace platform {

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(const std::string& prompt, QWidget* owner);
    ~PasswordDialog() override;
    // The password typed (code page bytes); the entry is emptied.
    std::string takePassword();

    QLineEdit* entry() const { return entry_; }
    QPushButton* okButton() const { return ok_; }

private:
    QLineEdit* entry_;
    QPushButton* ok_;
};

}  // namespace platform
