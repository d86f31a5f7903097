#include "grid/StringGrid.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/text/CodePage.h"
#include "platform/text/QtText.h"

namespace grid {

namespace {

constexpr int kTextInset = 2;

void drawCellText(QPainter* painter, const QRect& rect, const QString& text) {
    painter->save();
    painter->setClipRect(rect);
    painter->drawText(rect.adjusted(kTextInset, kTextInset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      text);
    painter->restore();
}

// Cells: one line from 2 pixels in, clipped to the cell.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : nullptr;
        if (style != nullptr) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->save();
        if (opt.state & QStyle::State_Selected) painter->setPen(opt.palette.color(QPalette::HighlightedText));
        drawCellText(painter, option.rect, text);
        painter->restore();
    }
};

// The fixed row 0, drawn as the column header in the button-face colour.
class FixedRowHeader : public QHeaderView {
public:
    explicit FixedRowHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid()) return;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        opt.text.clear();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        const QString text = model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
        painter->setPen(palette().color(QPalette::ButtonText));
        drawCellText(painter, rect, text);
    }
};

}  // namespace

int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cells_.rows() - 1;
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cells_.cols();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    return TStringGrid::displayText(cells_.get(index.column(), index.row() + 1));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= cells_.cols())
        return QVariant();
    return TStringGrid::displayText(cells_.get(section, 0));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent), cells_(5, 2), model_(new GridModel(cells_, this)), widths_(5, kDefaultColWidth) {
    setHorizontalHeader(new FixedRowHeader(this));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    // Tab and Shift+Tab go to the next control, not the next cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* top = horizontalHeader();
    top->setSectionResizeMode(QHeaderView::Fixed);
    top->setSectionsMovable(false);
    top->setSectionsClickable(false);
    top->setHighlightSections(false);
    top->setMinimumSectionSize(0);
    top->setDefaultSectionSize(kDefaultColWidth + kGridLineWidth);
    top->setFixedHeight(kDefaultRowHeight + kGridLineWidth);
    top->setStretchLastSection(false);
    QHeaderView* side = verticalHeader();
    side->hide();
    side->setSectionResizeMode(QHeaderView::Fixed);
    side->setMinimumSectionSize(0);
    side->setDefaultSectionSize(kDefaultRowHeight + kGridLineWidth);
    applySize(5, 2);
}

QString TStringGrid::displayText(std::string_view text) {
    QString q = platform::toQString(text);
    // Line breaks do not break the line.
    for (QChar& ch : q) {
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) ch = QLatin1Char(' ');
    }
    return q;
}

void TStringGrid::applySize(int cols, int rows) {
    model_->beginReset();
    cells_.resize(cols, rows);
    widths_.resize(std::size_t(cols), kDefaultColWidth);
    model_->endReset();
    for (int c = 0; c < cols; ++c) horizontalHeader()->resizeSection(c, widths_[std::size_t(c)] + kGridLineWidth);
}

void TStringGrid::setColCount(int count) {
    count = std::max(count, 1);
    if (count != colCount()) applySize(count, rowCount());
}

void TStringGrid::setRowCount(int count) {
    count = std::max(count, 1);
    if (count != rowCount()) applySize(colCount(), count);
}

void TStringGrid::setCell(int col, int row, std::string_view text) {
    cells_.set(col, row, text);
    scheduleRepaint();
}

void TStringGrid::setColWidth(int col, int width) {
    widths_[std::size_t(col)] = width;
    horizontalHeader()->resizeSection(col, width + kGridLineWidth);
}

int TStringGrid::textWidth(std::string_view text) const {
    if (measurer_) return measurer_(text);
    if (!textWidths_) textWidths_ = std::make_unique<TextWidths>(font());
    return textWidths_->width(text);
}

void TStringGrid::scheduleRepaint() {
    // One repaint after the running command, however many cells it wrote.
    if (repaintPending_) return;
    repaintPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            repaintPending_ = false;
            viewport()->update();
            horizontalHeader()->viewport()->update();
        },
        Qt::QueuedConnection);
}

void TStringGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) textWidths_.reset();
    QTableView::changeEvent(event);
}

}  // namespace grid
