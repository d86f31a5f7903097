#include "app/ListBox.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <cstdio>

#include "platform/CodePage.h"
#include "platform/Exception.h"

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), TListBox::kItemHeight);
    }
};

qint64 monotonicMs() {
    static QElapsedTimer timer;
    if (!timer.isValid()) timer.start();
    return timer.elapsed();
}

bool isTypedCharacter(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent), clock_(monotonicMs) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

const std::string& TListBox::item(int index) const {
    if (index < 0 || index >= count()) {
        char text[256];
        std::snprintf(text, sizeof text, platform::T("リストのインデックスが範囲を超えています (%d)").c_str(), index);
        throw platform::EStringListError(text);
    }
    return items_[std::size_t(index)];
}

void TListBox::clearItems() {
    clear();
    items_.clear();
}

void TListBox::addItem(const std::string& text) {
    items_.push_back(text);
    QListWidget::addItem(platform::toQString(text));
}

void TListBox::addItems(std::vector<std::string>&& texts) {
    if (texts.empty()) return;
    QStringList shown;
    shown.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) shown.push_back(platform::toQString(text));
    QListWidget::addItems(shown);
    items_.insert(items_.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
}

void TListBox::setItemIndex(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentRow(index);
}

void TListBox::typeAhead(const QKeyEvent* event) {
    const qint64 now = clock_();
    if (!anyKey_ || now - lastKey_ >= kTypeAheadResetMs) search_.clear();
    anyKey_ = true;
    lastKey_ = now;
    if (event->key() == Qt::Key_Backspace) {
        // The last whole character, also when it is a surrogate pair.
        if (!search_.isEmpty()) {
            qsizetype cut = search_.size() - 1;
            if (cut > 0 && search_.at(cut).isLowSurrogate() && search_.at(cut - 1).isHighSurrogate()) --cut;
            search_.truncate(cut);
        }
    } else {
        search_ += event->text();
    }
    if (search_.isEmpty()) {
        if (count() > 0) setItemIndex(0);
        emit clicked();
        return;
    }
    for (int i = 0; i < count(); ++i) {
        if (QListWidget::item(i)->text().startsWith(search_, Qt::CaseInsensitive)) {
            setItemIndex(i);
            emit clicked();
            return;
        }
    }
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || isTypedCharacter(event)) {
        typeAhead(event);
        event->accept();
        return;
    }
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0) emit clicked();
}

void TListBox::mousePressEvent(QMouseEvent* event) {
    const int before = currentRow();
    QListWidget::mousePressEvent(event);
    if (currentRow() != before && currentRow() >= 0) emit clicked();
}
