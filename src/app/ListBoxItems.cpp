/*
 * Tells the view of each change to the stored texts through paired begin and end calls, so its
 * rows match count().
 */
#include "app/ListBoxItems.h"

#include <iterator>

#include "platform/locale/QtText.h"

QString ListBoxItems::shownText(int i) const { return platform::toQString(text(i)); }

void ListBoxItems::clear() {
    if (texts_.empty()) return;
    beginResetModel();
    texts_.clear();
    endResetModel();
}

void ListBoxItems::append(std::vector<std::string>&& texts) {
    if (texts.empty()) return;
    const int first = count();
    // The last row is inclusive: 3 texts after 5 items become rows 5 to 7; no texts would put last
    // before first.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(texts.size()) - 1);
    texts_.insert(texts_.end(), std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    endInsertRows();
}

// A flat list: an item has no children, so a valid parent gives 0.
int ListBoxItems::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ListBoxItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) return shownText(index.row());
    return QVariant();
}

Qt::ItemFlags ListBoxItems::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsSelectable | Qt::ItemIsEnabled) : Qt::NoItemFlags;
}
