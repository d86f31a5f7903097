#pragma once
// The list box: single selection, items kept in the order they are added
// (code page texts), and a type-ahead search. Its `clicked` notification is
// raised once for every change of the selected item by the user (a mouse
// click on an item, the arrow keys, Page Up and Down, Home, End, with any
// modifier held) and by every type-ahead selection, typed or committed by an
// input method; `reselected` by a mouse click on the item already selected.
// The list takes text from an input method (Japanese typed through one joins
// the search as typed characters do).
//
// The selection is the one the user sees: `itemIndex` is the selected item
// or -1, and the view's current item follows it. Taking the focus selects
// nothing. The keys count from the selected item; with nothing selected,
// Down, Up, Home, Page Up and a Space that starts a search select the first
// item (the first step into the list), End the last, Page Down the item a
// page below the first. The view's own gestures that would move the
// selection without the notification (dragging, Ctrl+Space, Ctrl with the
// arrow keys, the right button) are not offered.
//
// The view shows the items through a model of its own (app/ListBoxItems.h),
// without an object for each item.

#include <QListView>
#include <functional>
#include <string>
#include <vector>

class ListBoxItems;

class TListBox : public QListView {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 13;
    static constexpr qint64 kTypeAheadResetMs = 500;

    explicit TListBox(QWidget* parent = nullptr);

    int itemCount() const;
    // The text of item i; an index outside the items raises the list's index
    // error "リストのインデックスが範囲を超えています (%d)".
    const std::string& itemText(int index) const;
    void clearItems();
    void addItemTexts(std::vector<std::string>&& texts);
    int itemIndex() const;
    void setItemIndex(int index);

    // The time of each typed character is the key event's own time (when the
    // key was pressed, not when the list got to it: a table loading meanwhile
    // does not break a search), else a monotonic clock in milliseconds. Tests
    // put their own clock in place of both.
    void setClock(std::function<qint64()> clock) { clock_ = std::move(clock); }
    const QString& searchText() const { return search_; }

signals:
    void clicked();
    void reselected();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString&) override {}
    // Input methods stay on, whatever the current item.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    // Selects an item the user chose and raises the notification when the
    // selection changed (`reselected` for a mouse click that did not).
    void choose(int index, bool byMouse = false);
    int keyTarget(int key) const;
    // Backspace when `typed` is empty; `stamp` is the key event's time, 0
    // when it has none.
    void typeAhead(const QString& typed, quint64 stamp = 0);
    bool searchExpired(quint64 stamp);

    ListBoxItems* items_;
    std::function<qint64()> clock_;
    QString search_;
    qint64 lastKey_ = 0;
    quint64 lastStamp_ = 0;
    bool anyKey_ = false;
};
