#include "about/About.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <cstdint>
#include <vector>

#include "platform/errors/Assert.h"
#include "platform/files/ProgramFile.h"
#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgramIcon.h"
#include "platform/version/VersionInfo.h"

namespace {

// The assertion failures of getFileVersion carry these line numbers in every
// build, so that a report of one names the failure whatever the source looks
// like now.
constexpr int kVersionInfoUnreadableLine = 48;
constexpr int kFileVersionMissingLine = 50;

QString text(const char* utf8) { return platform::toQString(platform::T(utf8)); }

QLabel* newLabel(const QString& caption, int left, int top, bool bold, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    label->move(left, top);
    label->adjustSize();
    return label;
}

// Where the box goes: centred over the owner's outer frame with integer
// division, but not left of the desktop's left edge nor above its top edge.
QPoint positionOver(const QRect& owner, const QSize& size, const QPoint& desktopTopLeft) {
    const int left = owner.left() + (owner.width() - size.width()) / 2;
    const int top = owner.top() + (owner.height() - size.height()) / 2;
    return QPoint(std::max(left, desktopTopLeft.x()), std::max(top, desktopTopLeft.y()));
}

}  // namespace

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Tabulon"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    // The Japanese proportional Gothic of the original system, or the one
    // that Linux systems carry.
    QFont font(QStringList{QString::fromUtf8("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    setFont(font);
    createControls();
    // An error here is shown at once; the box is made all the same.
    platform::guard([this] { FormCreate(); });
}

void TAboutBox::createControls() {
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(196, 112, 58, 21);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { done(platform::mrOk); });

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setPixmap(platform::programIconPixmap());
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setGeometry(24, 10, 32, 32);

    ProductName = newLabel(QStringLiteral("Tabulon"), 70, 22, true, this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    Version = newLabel(QStringLiteral("Version 1.00"), 128, 22, true, this);
    Version->setObjectName(QStringLiteral("Version"));
    Label1 = newLabel(text("作成: Tabulon 開発チーム"), 56, 90, false, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label10 = newLabel(text("プログラム"), 40, 72, false, this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Copyright = newLabel(QStringLiteral("Copyright (C) 2026 Tabulon"), 24, 54, false, this);
    Copyright->setObjectName(QStringLiteral("Copyright"));

    OKButton->setFocus();

    // Alt+F4 closes the box also where no window manager does it.
    auto* closeBox = new QAction(this);
    closeBox->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    closeBox->setShortcutContext(Qt::WindowShortcut);
    connect(closeBox, &QAction::triggered, this, &QWidget::close);
    addAction(closeBox);
}

void TAboutBox::FormCreate() {
    Version->setText(platform::toQString(platform::T("Version ") + getFileVersion()));
    Version->adjustSize();
}

std::string TAboutBox::getFileVersion() {
    std::string result;
    const std::string path = platform::programFileName();
    std::uint32_t handle = 0;
    const std::uint32_t size = platform::GetFileVersionInfoSizeA(path.c_str(), &handle);
    // Released on every way out, also after an assertion failure.
    std::vector<char> buffer(size);
    char* data = buffer.empty() ? nullptr : buffer.data();
    if (!platform::GetFileVersionInfoA(path.c_str(), 0, size, data))
        platform::assertionFailed(__FILE__, kVersionInfoUnreadableLine);
    void* value = nullptr;
    unsigned length = 0;
    if (!platform::VerQueryValueA(data, "\\StringFileInfo\\041103A4\\FileVersion", &value, &length))
        platform::assertionFailed(__FILE__, kFileVersionMissingLine);
    result = static_cast<const char*>(value);
    return result;
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // The box has no cancel button: Escape does nothing.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event) {
    QWidget* owner = parentWidget();
    if (!event->spontaneous() && owner != nullptr) {
        // Centred over the owner, frame over frame. Until the box has been
        // shown the system has put no frame around it; the owner's frame is
        // the best guess of its thickness.
        QSize frame = frameGeometry().size();
        if (frame == size()) frame += owner->frameGeometry().size() - owner->size();
        const QScreen* screen = owner->screen();
        const QPoint desktop = screen != nullptr ? screen->virtualGeometry().topLeft() : QPoint(0, 0);
        move(positionOver(owner->frameGeometry(), frame, desktop));
    }
    QDialog::showEvent(event);
}
