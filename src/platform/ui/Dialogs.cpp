#include "platform/ui/Dialogs.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PasswordDialog.h"

namespace platform {

namespace {
DialogSeam* g_seam = nullptr;
}

void setDialogSeam(DialogSeam* seam) { g_seam = seam; }

bool executeFileDialog(FileDialogSettings& settings, QWidget* owner) {
    return g_seam != nullptr ? g_seam->executeFileDialog(settings, owner) : real::executeFileDialog(settings, owner);
}

int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons, QWidget* owner,
               std::optional<MsgDlgBtn> defaultButton) {
    return g_seam != nullptr ? g_seam->messageDlg(text, type, buttons, owner, defaultButton)
                             : real::messageDlg(text, type, buttons, owner, defaultButton);
}

std::optional<std::string> passwordDlg(const std::string& prompt, QWidget* owner) {
    return g_seam != nullptr ? g_seam->passwordDlg(prompt, owner) : real::passwordDlg(prompt, owner);
}

void errorBox(const std::string& caption, const std::string& text, QWidget* owner) {
    if (g_seam != nullptr)
        g_seam->errorBox(caption, text, owner);
    else
        real::errorBox(caption, text, owner);
}

QStringList fileDialogFilters(const std::string& filter) {
    QStringList parts = toQString(filter).split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already ends in its patterns is shown as it is.
        const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
        if (parts[i].endsWith(shown))
            result << parts[i];
        else
            result << parts[i] + QLatin1Char(' ') + shown;
    }
    return result;
}

namespace real {

bool executeFileDialog(FileDialogSettings& settings, QWidget* owner) {
    // The file dialog would keep its history and last folder in the user's
    // QtProject settings file; the program keeps no settings, so that file
    // is placed where it cannot be made.
    static const bool noSettings = [] {
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)noSettings;
    QFileDialog dialog(owner);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The dialog itself asks nothing before overwriting: the program asks.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setAcceptMode(settings.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(settings.save ? QFileDialog::AnyFile : QFileDialog::AnyFile);
    const QStringList filters = fileDialogFilters(settings.filter);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
    if (!settings.defaultExt.empty()) dialog.setDefaultSuffix(toQString(settings.defaultExt));
    if (!settings.initialDir.empty()) dialog.setDirectory(toQString(settings.initialDir));
    if (!settings.fileName.empty()) {
        const QFileInfo info(toQString(settings.fileName));
        if (info.isAbsolute()) dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    settings.fileName = fromQString(QFileInfo(chosen.front()).absoluteFilePath());
    return true;
}

int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons, QWidget* owner,
               std::optional<MsgDlgBtn> defaultButton) {
    MessageDialog dialog(text, type, buttons, owner, defaultButton);
    return dialog.exec();
}

std::optional<std::string> passwordDlg(const std::string& prompt, QWidget* owner) {
    PasswordDialog dialog(prompt, owner);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.takePassword();
}

namespace {

// The error display's box. Like the system's message box, Ctrl+C copies its
// caption, text and button as text.
class ErrorBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->matches(QKeySequence::Copy)) {
            const QString rule = QStringLiteral("---------------------------\n");
            QGuiApplication::clipboard()->setText(rule + windowTitle() + QLatin1Char('\n') + rule + text() +
                                                  QLatin1Char('\n') + rule + QStringLiteral("OK\n") + rule);
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

}  // namespace

void errorBox(const std::string& caption, const std::string& text, QWidget* owner) {
    ErrorBox box(QMessageBox::Critical, toQString(caption), toQString(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace real

}  // namespace platform
