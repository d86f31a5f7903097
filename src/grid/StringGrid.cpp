#include "grid/StringGrid.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "grid/SelectionText.h"
#include "platform/text/CodePage.h"
#include "platform/locale/QtText.h"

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

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)), widths_(std::size_t(model_->cells().cols()), kDefaultColWidth) {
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
    // A new size of the model resets the view's sections.
    connect(model_, &QAbstractItemModel::modelReset, this, &TStringGrid::applyWidths);
    applyWidths();
    followChanges();
}

void TStringGrid::followChanges() {
    // The view's rows are the grid's rows from 1 on.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        widest_.add(cells(), first + 1, last + 2, [this](std::string_view text) { return textWidth(text); });
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft, const QModelIndex&) {
        if (topLeft.row() + 1 < widest_.end()) widest_.clear();
    });
    const auto startOver = [this] { widest_.clear(); };
    connect(model_, &QAbstractItemModel::modelReset, this, startOver);
    connect(model_, &QAbstractItemModel::layoutChanged, this, startOver);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, startOver);
    connect(model_, &QAbstractItemModel::rowsMoved, this, startOver);
    connect(model_, &QAbstractItemModel::columnsInserted, this, startOver);
    connect(model_, &QAbstractItemModel::columnsRemoved, this, startOver);
    connect(model_, &QAbstractItemModel::columnsMoved, this, startOver);
}

std::vector<int> TStringGrid::widestTexts() const {
    const int cols = colCount();
    const int rows = rowCount();
    const auto measure = [this](std::string_view text) { return textWidth(text); };
    // The rows in the record are those the view sees, up to the grid's end.
    const int measured = std::min(widest_.end(), rows);
    std::vector<int> widths = measured > 1 ? widest_.widths(cols) : std::vector<int>(std::size_t(cols), 0);
    WidestTexts::measureRows(cells(), 0, 1, widths, measure);
    WidestTexts::measureRows(cells(), std::max(measured, 1), rows, widths, measure);
    return widths;
}

void TStringGrid::applyWidths() {
    const int cols = colCount();
    widths_.resize(std::size_t(cols), kDefaultColWidth);
    for (int c = 0; c < cols; ++c) horizontalHeader()->resizeSection(c, widths_[std::size_t(c)] + kGridLineWidth);
}

void TStringGrid::setColWidth(int col, int width) {
    assert(col >= 0 && std::size_t(col) < widths_.size());
    widths_[std::size_t(col)] = width;
    horizontalHeader()->resizeSection(col, width + kGridLineWidth);
}

void TStringGrid::setTextMeasurer(TextMeasurer measurer) {
    measurer_ = std::move(measurer);
    widest_.clear();
}

int TStringGrid::textWidth(std::string_view text) const {
    if (measurer_) return measurer_(text);
    if (!textWidths_) textWidths_ = std::make_unique<TextWidths>(font());
    return textWidths_->width(text);
}

bool TStringGrid::onlyScrolls(const QObject* target, const QEvent* event) const {
    const auto* widget = qobject_cast<const QWidget*>(target);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) return false;
    switch (event->type()) {
        case QEvent::Wheel:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return qobject_cast<const QScrollBar*>(widget) != nullptr;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if ((key->modifiers() & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier)) != 0) return false;
            switch (key->key()) {
                case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Left: case Qt::Key_Right:
                case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
                    return true;
                default:
                    return false;
            }
        }
        default:
            return false;
    }
}

QString TStringGrid::selectedText() const {
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty()) return QString();
    // The selection is one contiguous range; its bounds, in grid rows.
    int left = colCount(), top = rowCount(), right = -1, bottom = -1;
    for (const QItemSelectionRange& range : selection) {
        left = std::min(left, range.left());
        right = std::max(right, range.right());
        top = std::min(top, range.top() + 1);
        bottom = std::max(bottom, range.bottom() + 1);
    }
    return selectionText(cells(), left, top, right, bottom);
}

void TStringGrid::copySelection() const {
    const QString text = selectedText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    // Ctrl+A: the view's own select-all.
    QTableView::keyPressEvent(event);
}

void TStringGrid::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copy = menu.addAction(platform::toQString(platform::T("コピー(&C)")));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(selectionModel()->hasSelection());
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    menu.exec(event->globalPos());
    event->accept();
}

void TStringGrid::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        textWidths_.reset();
        widest_.clear();
    }
    QTableView::changeEvent(event);
}

}  // namespace grid
