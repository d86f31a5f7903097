#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/CodePage.h"
#include "platform/MessageDialog.h"

namespace platform {

namespace {
DialogSeam* g_seam = nullptr;
}

void setDialogSeam(DialogSeam* seam) { g_seam = seam; }

bool executeFileDialog(FileDialogSettings& settings, QWidget* owner) {
    return g_seam != nullptr ? g_seam->executeFileDialog(settings, owner) : real::executeFileDialog(settings, owner);
}

int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons, QWidget* owner) {
    return g_seam != nullptr ? g_seam->messageDlg(text, type, buttons, owner)
                             : real::messageDlg(text, type, buttons, owner);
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
        result << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

namespace real {

bool executeFileDialog(FileDialogSettings& settings, QWidget* owner) {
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

int messageDlg(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons, QWidget* owner) {
    MessageDialog dialog(text, type, buttons, owner);
    return dialog.exec();
}

void errorBox(const std::string& caption, const std::string& text, QWidget* owner) {
    QMessageBox box(QMessageBox::Critical, toQString(caption), toQString(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace real

}  // namespace platform
