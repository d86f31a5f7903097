#pragma once
// The items of the list box as the model its view shows: code page texts in
// the order they were added, each shown as its text. A text becomes a
// QString only when it is asked for (the rows painted, a search), so that
// filling the list with thousands of table names costs little more than
// keeping them.

#include <QAbstractListModel>
#include <cassert>
#include <string>
#include <vector>

class ListBoxItems : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return static_cast<int>(texts_.size()); }
    // Item i, inside the items.
    const std::string& text(int i) const {
        assert(i >= 0 && i < count());
        return texts_[std::size_t(i)];
    }
    QString shownText(int i) const;

    void clear();
    // Appends the texts, one insertion for the view.
    void append(std::vector<std::string>&& texts);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<std::string> texts_;
};
