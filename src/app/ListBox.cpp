#include "app/ListBox.h"

#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstdio>

#include "app/ListBoxItems.h"
#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"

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

bool isNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
        case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

bool isTypedCharacter(const QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

TListBox::TListBox(QWidget* parent) : QListView(parent), items_(new ListBoxItems(this)) {
    setModel(items_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new FixedHeightDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QVariant TListBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The item views switch input methods off (their widget attribute) at
    // each change of the current item, their items not being editable; the
    // list takes input-method text at any time.
    if (query == Qt::ImEnabled) return true;
    return QListView::inputMethodQuery(query);
}

int TListBox::itemCount() const { return items_->count(); }

const std::string& TListBox::itemText(int index) const {
    if (index < 0 || index >= itemCount()) {
        char text[256];
        std::snprintf(text, sizeof text, platform::T("リストのインデックスが範囲を超えています (%d)").c_str(), index);
        throw platform::EStringListError(text);
    }
    return items_->text(index);
}

void TListBox::clearItems() {
    selectionModel()->clear();
    items_->clear();
}

void TListBox::addItemTexts(std::vector<std::string>&& texts) { items_->append(std::move(texts)); }

int TListBox::itemIndex() const {
    const QItemSelection selection = selectionModel()->selection();
    return selection.isEmpty() ? -1 : selection.first().top();
}

void TListBox::setItemIndex(int index) {
    if (index < 0 || index >= itemCount()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    selectionModel()->setCurrentIndex(model()->index(index, 0), QItemSelectionModel::ClearAndSelect);
}

void TListBox::choose(int index, bool byMouse) {
    if (index < 0 || index >= itemCount()) return;
    const bool changed = index != itemIndex();
    setItemIndex(index);
    scrollTo(model()->index(index, 0));
    if (changed) {
        emit clicked();
    } else if (byMouse) {
        emit reselected();
    }
}

int TListBox::keyTarget(int key) const {
    const int last = itemCount() - 1;
    const int selected = itemIndex();
    // The items that fit into the view, less one: a page moves so that the
    // item at one edge goes to the other.
    const int step = std::max(1, viewport()->height() / kItemHeight - 1);
    switch (key) {
        case Qt::Key_Up: case Qt::Key_Left: return selected < 0 ? 0 : std::max(0, selected - 1);
        case Qt::Key_Down: case Qt::Key_Right: return selected < 0 ? 0 : std::min(last, selected + 1);
        case Qt::Key_PageUp: return selected < 0 ? 0 : std::max(0, selected - step);
        case Qt::Key_PageDown: return std::min(last, std::max(selected, 0) + step);
        case Qt::Key_Home: return 0;
        case Qt::Key_End: return last;
        default: return selected;
    }
}

bool TListBox::searchExpired(quint64 stamp) {
    const qint64 now = clock_ ? clock_() : monotonicMs();
    bool expired = !anyKey_ || now - lastKey_ >= kTypeAheadResetMs;
    // Two key events with their own times: the time between the presses.
    if (!clock_ && anyKey_ && stamp != 0 && lastStamp_ != 0 && stamp >= lastStamp_)
        expired = stamp - lastStamp_ >= quint64(kTypeAheadResetMs);
    anyKey_ = true;
    lastKey_ = now;
    lastStamp_ = stamp;
    return expired;
}

void TListBox::typeAhead(const QString& typed, quint64 stamp) {
    if (searchExpired(stamp)) search_.clear();
    if (search_.isEmpty() && typed == QStringLiteral(" ")) {
        // No table name begins with a space: a Space that starts a search
        // selects the item with the focus frame when nothing is selected.
        if (itemIndex() < 0) choose(currentIndex().isValid() ? currentIndex().row() : 0);
        return;
    }
    if (typed.isEmpty()) {
        // Backspace: the last whole character, also when it is a surrogate pair.
        if (!search_.isEmpty()) {
            qsizetype cut = search_.size() - 1;
            if (cut > 0 && search_.at(cut).isLowSurrogate() && search_.at(cut - 1).isHighSurrogate()) --cut;
            search_.truncate(cut);
        }
    } else {
        search_ += typed;
    }
    if (search_.isEmpty()) {
        if (itemCount() > 0) setItemIndex(0);
        emit clicked();
        return;
    }
    for (int i = 0; i < itemCount(); ++i) {
        if (items_->shownText(i).startsWith(search_, Qt::CaseInsensitive)) {
            setItemIndex(i);
            scrollTo(model()->index(i, 0));
            emit clicked();
            return;
        }
    }
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    // With any modifier (Shift, Ctrl, Alt, Super): the view's own handling
    // would move the highlight without loading the table under it.
    if (isNavigationKey(event->key())) {
        if (itemCount() > 0) choose(keyTarget(event->key()));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        typeAhead(QString(), event->timestamp());
        event->accept();
        return;
    }
    if (isTypedCharacter(event)) {
        typeAhead(event->text(), event->timestamp());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select) {
        // Ctrl+Space would take the selection away without a notification.
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TListBox::inputMethodEvent(QInputMethodEvent* event) {
    // Committed text joins the search like typed characters; the text still
    // being composed does nothing.
    if (!event->commitString().isEmpty()) typeAhead(event->commitString());
    event->accept();
}

void TListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid()) choose(index.row(), true);
    }
    event->accept();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void TListBox::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void TListBox::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
