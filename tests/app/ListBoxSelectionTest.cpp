#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

#include "app/ListBox.h"

namespace {

// The selection the user sees and the notification stay in step, whatever
// the mouse and the keys do.
class ListBoxSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 40; ++i) list.addItemTexts({"table" + std::to_string(100 + i)});
        list.resize(121, 286);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        list.setClock([this] { return now; });
    }
    QPoint itemPoint(int row) { return list.visualRect(list.model()->index(row, 0)).center(); }
    // The selected rows as the view holds them.
    std::vector<int> selectedRows() {
        std::vector<int> rows;
        for (const QModelIndex& i : list.selectionModel()->selectedIndexes()) rows.push_back(i.row());
        return rows;
    }
    void commit(const QString& text, qint64 gap = 10) {
        now += gap;
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(&list, &event);
    }
    TListBox list;
    qint64 now = 100000;
};

TEST_F(ListBoxSelectionTest, FocusEnteringSelectsNothing) {
    QSignalSpy clicks(&list, &TListBox::clicked);
    list.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(list.itemIndex(), -1);
    EXPECT_TRUE(selectedRows().empty());
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ListBoxSelectionTest, ClickOnTheCurrentButUnselectedItemSelectsIt) {
    list.setFocus(Qt::TabFocusReason);  // the view makes item 0 current
    QSignalSpy clicks(&list, &TListBox::clicked);
    QSignalSpy again(&list, &TListBox::reselected);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, itemPoint(0));
    EXPECT_EQ(list.itemIndex(), 0);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(again.count(), 0);
    // No change: no command, the click on the selected item said apart.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, itemPoint(0));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(again.count(), 1);
    QTest::keyClick(&list, Qt::Key_Up);  // a key that does not move: neither
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(again.count(), 1);
}

// With any modifier held, the keys that move the highlight move the
// selection with it and run the command: the highlight is never left on an
// item whose table is not loaded.
TEST_F(ListBoxSelectionTest, KeysWithAnyModifierMoveTheSelectionAndRunTheCommand) {
    const Qt::KeyboardModifiers modifiers[] = {Qt::AltModifier, Qt::MetaModifier, Qt::ControlModifier,
                                               Qt::ShiftModifier, Qt::AltModifier | Qt::ShiftModifier,
                                               Qt::ControlModifier | Qt::MetaModifier, Qt::KeypadModifier};
    const struct {
        Qt::Key key;
        int selected;  // from item 5
    } keys[] = {{Qt::Key_Down, 6}, {Qt::Key_Up, 4},  {Qt::Key_Right, 6}, {Qt::Key_Left, 4},
                {Qt::Key_End, 39}, {Qt::Key_Home, 0}, {Qt::Key_PageDown, -1}, {Qt::Key_PageUp, 0}};
    const int page = list.viewport()->height() / TListBox::kItemHeight - 1;
    for (const Qt::KeyboardModifiers held : modifiers) {
        for (const auto& k : keys) {
            SCOPED_TRACE(testing::Message() << "key " << k.key << " modifiers " << held.toInt());
            list.setItemIndex(5);
            QSignalSpy clicks(&list, &TListBox::clicked);
            QTest::keyClick(&list, k.key, held);
            const int selected = k.selected >= 0 ? k.selected : 5 + page;
            EXPECT_EQ(list.itemIndex(), selected);
            EXPECT_EQ(list.currentIndex().row(), selected);
            EXPECT_EQ(clicks.count(), 1);
        }
    }
}

// The list takes input-method text wherever its current item is: the item
// views switch input methods off at each change of it.
TEST_F(ListBoxSelectionTest, InputMethodsStayOnAtEveryChangeOfTheCurrentItem) {
    list.setFocus(Qt::TabFocusReason);
    for (const int row : {0, 7, 39, -1, 3}) {
        SCOPED_TRACE(row);
        list.setItemIndex(row);
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(&list, &query);
        EXPECT_TRUE(query.value(Qt::ImEnabled).toBool());
    }
}

TEST_F(ListBoxSelectionTest, KeysFromNothingSelected) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int selected;  // afterwards, starting from nothing selected
    } cases[] = {
        {Qt::Key_Down, {}, 0},  {Qt::Key_Up, {}, 0},       {Qt::Key_Home, {}, 0},
        {Qt::Key_Space, {}, 0}, {Qt::Key_PageUp, {}, 0},   {Qt::Key_End, {}, 39},
        {Qt::Key_Right, {}, 0}, {Qt::Key_Down, Qt::ControlModifier, 0},
    };
    for (const Case& c : cases) {
        list.setItemIndex(-1);
        now += 1000;
        list.setFocus(Qt::TabFocusReason);
        QSignalSpy clicks(&list, &TListBox::clicked);
        QTest::keyClick(&list, c.key, c.modifiers);
        EXPECT_EQ(list.itemIndex(), c.selected) << c.key;
        EXPECT_EQ(clicks.count(), 1) << c.key;
    }
}

TEST_F(ListBoxSelectionTest, EveryKeyThatMovesTheSelectionRunsTheCommandOnce) {
    const int page = list.viewport()->height() / TListBox::kItemHeight - 1;
    struct Case {
        Qt::Key key;
        int selected;
        int clicks;  // total so far
    } cases[] = {
        {Qt::Key_Down, 0, 1},        {Qt::Key_Down, 1, 2},    {Qt::Key_Up, 0, 3},
        {Qt::Key_Up, 0, 3},          {Qt::Key_End, 39, 4},    {Qt::Key_End, 39, 4},
        {Qt::Key_PageUp, 39 - page, 5}, {Qt::Key_PageDown, 39, 6}, {Qt::Key_Home, 0, 7},
        {Qt::Key_PageDown, page, 8}, {Qt::Key_Left, page - 1, 9},
    };
    QSignalSpy clicks(&list, &TListBox::clicked);
    for (const Case& c : cases) {
        QTest::keyClick(&list, c.key);
        EXPECT_EQ(list.itemIndex(), c.selected) << c.key;
        EXPECT_EQ(selectedRows(), std::vector<int>{c.selected}) << c.key;
        EXPECT_EQ(list.currentIndex().row(), c.selected) << c.key;
        EXPECT_EQ(clicks.count(), c.clicks) << c.key;
    }
}

TEST_F(ListBoxSelectionTest, DragsAndCtrlSpaceDoNotMoveTheSelection) {
    QSignalSpy clicks(&list, &TListBox::clicked);
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, itemPoint(1));
    QMouseEvent move(QEvent::MouseMove, itemPoint(5), list.viewport()->mapToGlobal(itemPoint(5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, itemPoint(5));
    EXPECT_EQ(list.itemIndex(), 1);
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(&list, Qt::Key_Space, Qt::ControlModifier);
    QTest::mouseClick(list.viewport(), Qt::RightButton, {}, itemPoint(3));
    EXPECT_EQ(list.itemIndex(), 1);
    EXPECT_EQ(selectedRows(), std::vector<int>{1});
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ListBoxSelectionTest, InputMethodCommitsJoinTheSearchPreEditDoesNothing) {
    list.clearItems();
    for (const char* name : {"顧客", "社員", "社員名簿", "商品"}) list.addItemTexts({name});
    QSignalSpy clicks(&list, &TListBox::clicked);
    QInputMethodEvent preEdit(QString::fromUtf8("しゃいん"), {});
    QApplication::sendEvent(&list, &preEdit);
    EXPECT_EQ(list.itemIndex(), -1);
    EXPECT_EQ(clicks.count(), 0);
    commit(QString::fromUtf8("社員"));
    EXPECT_EQ(list.itemIndex(), 1);
    commit(QString::fromUtf8("名"));
    EXPECT_EQ(list.itemIndex(), 2);
    EXPECT_EQ(list.searchText(), QString::fromUtf8("社員名"));
    EXPECT_EQ(clicks.count(), 2);
    commit(QString::fromUtf8("商"), 500);  // a new search after the pause
    EXPECT_EQ(list.itemIndex(), 3);
    EXPECT_EQ(clicks.count(), 3);
}

// What the view shows: each item's text in the order the items were added,
// one at a time or many at once; a selection stays where it was while items
// are added, and clearing takes the items and the selection away.
TEST(ListBoxItemsTest, TheViewShowsEachTextInTheOrderAdded) {
    TListBox list;
    list.addItemTexts({"社員名簿"});
    list.addItemTexts({"Orders", "", "Order Details"});
    list.addItemTexts({});
    list.addItemTexts({"t0001"});
    const std::vector<std::string> texts = {"社員名簿", "Orders", "", "Order Details", "t0001"};
    const auto shown = [&list] {
        std::vector<std::string> out;
        const QAbstractItemModel* m = list.model();
        for (int r = 0; r < m->rowCount(); ++r) out.push_back(m->data(m->index(r, 0), Qt::DisplayRole).toString().toStdString());
        return out;
    };
    EXPECT_EQ(shown(), texts);
    ASSERT_EQ(list.itemCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.itemText(i), texts[std::size_t(i)]);
    list.setItemIndex(3);
    list.addItemTexts({"more", "and more"});
    EXPECT_EQ(list.itemIndex(), 3);
    EXPECT_EQ(list.currentIndex().row(), 3);
    EXPECT_EQ(list.itemText(6), "and more");
    list.clearItems();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(list.itemCount(), 0);
    EXPECT_EQ(list.itemIndex(), -1);
    list.addItemTexts({"again"});
    EXPECT_EQ(shown(), std::vector<std::string>{"again"});
    EXPECT_EQ(list.itemIndex(), -1);
}

}  // namespace
