/*
 * Asks for one password in a fixed-width modal dialog. The button box's roles lead to accept() or
 * reject(), which end exec(); after an accept the caller fetches the text with takePassword()
 * while the dialog still exists. The entry is emptied on that call and again on destruction, so a
 * cancelled dialog clears it too.
 */
#include "platform/ui/PasswordDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"

namespace platform {

namespace {
// Wide enough for the prompt's path to wrap seldom.
constexpr int kWidth = 360;
}

PasswordDialog::PasswordDialog(const std::string& prompt, QWidget* owner)
    : QDialog(owner), entry_(new QLineEdit(this)), ok_(nullptr) {
    setWindowTitle(toQString(T("パスワード")));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* label = new QLabel(toQString(prompt), this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFixedWidth(kWidth);
    label->setBuddy(entry_);
    // Password mode: the text shows as dots and cannot be copied or dragged
    // out; no undo history keeps it.
    entry_->setEchoMode(QLineEdit::Password);
    entry_->setFixedWidth(kWidth);
    entry_->setObjectName(QStringLiteral("password"));

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(toQString(T("キャンセル")), QDialogButtonBox::RejectRole);
    // Enter in the entry therefore acts as OK.
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(entry_);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    entry_->setFocus();
}

// The entry is a child widget that the base class deletes later, so it is still valid here.
PasswordDialog::~PasswordDialog() { entry_->clear(); }

// The text is copied out before the entry is cleared; a second call returns an empty string unless
// something was typed in between.
std::string PasswordDialog::takePassword() {
    std::string password = fromQString(entry_->text());
    entry_->clear();
    return password;
}

}  // namespace platform
