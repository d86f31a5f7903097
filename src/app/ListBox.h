#pragma once
// The list box: single selection, items kept in the order they are added
// (code page texts), and a type-ahead search. Its `clicked` notification is
// raised when the user changes the selection (mouse, arrow keys, Page Up and
// Down, Home, End) and by every type-ahead selection.

#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

class TListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 13;
    static constexpr qint64 kTypeAheadResetMs = 500;

    explicit TListBox(QWidget* parent = nullptr);

    int count() const { return static_cast<int>(items_.size()); }
    // The text of item i; an index outside the items raises the list's index
    // error "リストのインデックスが範囲を超えています (%d)".
    const std::string& item(int index) const;
    void clearItems();
    void addItem(const std::string& text);
    void addItems(std::vector<std::string>&& texts);
    int itemIndex() const { return currentRow(); }
    void setItemIndex(int index);

    // Milliseconds of a monotonic clock; tests put their own clock in place.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }
    const QString& searchText() const { return search_; }

signals:
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString&) override {}

private:
    void typeAhead(const QKeyEvent* event);

    std::vector<std::string> items_;
    std::function<qint64()> clock_;
    QString search_;
    qint64 lastKey_ = 0;
    bool anyKey_ = false;
};
