#include "grid/model/GridModel.h"

#include <algorithm>
#include <cassert>

#include "platform/locale/QtText.h"

namespace grid {

namespace {
constexpr int kStartCols = 5;
constexpr int kStartRows = 2;
}  // namespace

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent), cells_(kStartCols, kStartRows), shownRows_(kStartRows) {}

QString GridModel::displayText(std::string_view text) {
    QString q = platform::toQString(text);
    // Line breaks do not break the line.
    for (QChar& ch : q) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) ch = QLatin1Char(' ');
    }
    return q;
}

void GridModel::resize(int cols, int rows) {
    beginResetModel();
    cells_.resize(cols, rows);
    shownRows_ = rows;
    endResetModel();
}

void GridModel::setColCount(int count) {
    count = std::max(count, 1);
    if (count != cells_.cols()) resize(count, cells_.rows());
}

void GridModel::setRowCount(int count) {
    count = std::max(count, 1);
    if (count != cells_.rows() || shownRows_ != count) resize(cells_.cols(), count);
}

void GridModel::setCell(int col, int row, std::string_view text) {
    assert(col >= 0 && col < cells_.cols() && row >= 0 && row < cells_.rows());
    cells_.set(col, row, text);
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else if (row < shownRows_) {
        const QModelIndex changed = index(row - 1, col);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void GridModel::beginRows() {
    beginResetModel();
    cells_.resize(cells_.cols(), 1);
    shownRows_ = 1;
    endResetModel();
}

void GridModel::putRows(int first, CellStore&& rows, int count) {
    if (count <= 0) return;
    // Row 0 is the header's.
    assert(first >= 1 && count <= rows.rows());
    if (first + count > cells_.rows()) cells_.resize(cells_.cols(), first + count);
    cells_.putRows(first, std::move(rows), count);
    const int shownEnd = std::min(first + count, shownRows_);
    if (first < shownEnd) emit dataChanged(index(first - 1, 0), index(shownEnd - 2, cells_.cols() - 1), {Qt::DisplayRole});
    if (first <= shownRows_) showRowsUpTo(first + count);
}

void GridModel::endRows(std::string_view marker) {
    const int last = cells_.rows();
    cells_.resize(cells_.cols(), last + 1);
    if (!marker.empty()) cells_.set(0, last, marker);
    showRowsUpTo(last + 1);
}

void GridModel::showRowsUpTo(int rows) {
    if (rows <= shownRows_) return;
    beginInsertRows(QModelIndex(), shownRows_ - 1, rows - 2);
    shownRows_ = rows;
    endInsertRows();
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_ - 1; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cells_.cols(); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    return displayText(cells_.get(index.column(), index.row() + 1));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= cells_.cols())
        return QVariant();
    return displayText(cells_.get(section, 0));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

}  // namespace grid
