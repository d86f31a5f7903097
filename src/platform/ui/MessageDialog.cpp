#include "platform/ui/MessageDialog.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"

namespace platform {

namespace {

QString caption(MsgDlgType type) {
    switch (type) {
        case MsgDlgType::Warning: return toQString(T("警告"));
        case MsgDlgType::Information: return toQString(T("情報"));
        case MsgDlgType::Confirmation: return toQString(T("確認"));
    }
    return QString();
}

QStyle::StandardPixmap iconOf(MsgDlgType type) {
    switch (type) {
        case MsgDlgType::Warning: return QStyle::SP_MessageBoxWarning;
        case MsgDlgType::Information: return QStyle::SP_MessageBoxInformation;
        case MsgDlgType::Confirmation: return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxInformation;
}

QString buttonCaption(MsgDlgBtn b) {
    switch (b) {
        case MsgDlgBtn::OK: return QStringLiteral("OK");
        case MsgDlgBtn::Yes: return toQString(T("はい(&Y)"));
        case MsgDlgBtn::No: return toQString(T("いいえ(&N)"));
        case MsgDlgBtn::Cancel: return toQString(T("キャンセル"));
    }
    return QString();
}

int resultOf(MsgDlgBtn b) {
    switch (b) {
        case MsgDlgBtn::OK: return mrOk;
        case MsgDlgBtn::Yes: return mrYes;
        case MsgDlgBtn::No: return mrNo;
        case MsgDlgBtn::Cancel: return mrCancel;
    }
    return mrNone;
}

}  // namespace

MessageDialog::MessageDialog(const std::string& text, MsgDlgType type, const std::vector<MsgDlgBtn>& buttons,
                             QWidget* owner, std::optional<MsgDlgBtn> defaultButton)
    : QDialog(owner) {
    setWindowTitle(caption(type));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    QScreen* screen = owner != nullptr && owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect desk = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setPixmap(style()->standardIcon(iconOf(type)).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);

    auto* message = new QLabel(toQString(text), this);
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    const int maxTextWidth = desk.width() / 2;
    const int natural = message->fontMetrics().boundingRect(QRect(0, 0, maxTextWidth, 100000),
                                                            Qt::TextWordWrap, message->text()).width();
    message->setFixedWidth(std::min(maxTextWidth, std::max(natural, 1)) + 2);

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(icon);
    textRow->addSpacing(12);
    textRow->addWidget(message, 1);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    int widest = 75;
    for (MsgDlgBtn b : buttons) {
        auto* pb = new QPushButton(buttonCaption(b), this);
        widest = std::max(widest, pb->sizeHint().width());
        const int result = resultOf(b);
        connect(pb, &QPushButton::clicked, this, [this, result] { done(result); });
        buttons_.emplace_back(b, pb);
        buttonRow->addWidget(pb);
    }
    for (auto& [kind, pb] : buttons_) pb->setFixedWidth(widest);
    buttonRow->addStretch(1);

    // The button asked for, else OK when present, otherwise Yes.
    default_ = defaultButton ? button(*defaultButton) : nullptr;
    if (default_ == nullptr) default_ = button(MsgDlgBtn::OK);
    if (default_ == nullptr) default_ = button(MsgDlgBtn::Yes);
    for (auto& [kind, pb] : buttons_) pb->setAutoDefault(false);
    if (default_ != nullptr) {
        default_->setDefault(true);
        default_->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(textRow);
    layout->addSpacing(8);
    layout->addLayout(buttonRow);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A short text would make the window too narrow for its caption.
    const QMargins margins = layout->contentsMargins();
    layout->addSpacerItem(new QSpacerItem(minimumWidthFor(windowTitle(), font()) - margins.left() - margins.right(), 0,
                                          QSizePolicy::Fixed, QSizePolicy::Fixed));
    adjustSize();
    move(desk.center() - rect().center());
}

int MessageDialog::minimumWidthFor(const QString& caption, const QFont& font) {
    QFont title = font;
    title.setBold(true);
    // Title fonts are often larger than the dialog's own: half as large again.
    const int text = QFontMetrics(title).horizontalAdvance(caption) * 3 / 2;
    const int frameButtons = 4 * 24;  // icon, minimize, maximize, close
    return text + frameButtons + 32;
}

QPushButton* MessageDialog::button(MsgDlgBtn which) const {
    for (auto& [kind, pb] : buttons_) {
        if (kind == which) return pb;
    }
    return nullptr;
}

void MessageDialog::reject() {
    // Escape and the close box: Cancel, or No in a question without Cancel.
    done(button(MsgDlgBtn::Cancel) == nullptr && button(MsgDlgBtn::No) != nullptr ? mrNo : mrCancel);
}

}  // namespace platform
