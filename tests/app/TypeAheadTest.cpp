/*
 * Sends key events to a list box and checks which item its search selects and how often it signals
 * a click. Typed characters gather into a search text, and the first item that starts with it,
 * letter case aside, becomes current. The fixture gives the list a clock that reads a plain
 * counter, and its typing helpers move that counter on, so the tests set pauses to the millisecond
 * without waiting. The last two tests build lists of their own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include "app/ListBox.h"
#include "platform/errors/Exception.h"

namespace {

class TypeAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order fixes the indices expected below: "orders" (1) stands before "Order Details"
        // (2), and 社員 (3) is itself the start of 社員名簿 (4).
        for (const char* name : {"Customers", "orders", "Order Details", "社員", "社員名簿", "Products"})
            list.addItemTexts({name});
        list.setClock([this] { return now; });
        list.show();
    }
    // Types text, one key per character, `gap` milliseconds apart.
    void type(const QString& text, qint64 gap = 10) {
        for (QChar ch : text) {
            // The clock moves before the key is sent, so the gap is the pause in front of each
            // character, the first one included.
            now += gap;
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(&list, &press);
        }
    }
    void backspace(qint64 gap = 10) {
        now += gap;
        QTest::keyClick(&list, Qt::Key_Backspace);
    }
    TListBox list;
    qint64 now = 100000;
};

TEST_F(TypeAheadTest, PrefixWithoutRegardToCaseSelectsTheFirstMatch) {
    QSignalSpy clicks(&list, &TListBox::clicked);
    type(QStringLiteral("ORD"));
    EXPECT_EQ(list.itemIndex(), 1);  // "orders" comes before "Order Details"
    EXPECT_EQ(clicks.count(), 3);
    // Through "ORDer" the match stays at 1; the space rules out "orders" and moves it to 2.
    type(QStringLiteral("er d"));
    EXPECT_EQ(list.itemIndex(), 2);
    EXPECT_EQ(list.searchText(), QStringLiteral("ORDer d"));
}

TEST_F(TypeAheadTest, NoMatchChangesNothingAndRaisesNoNotification) {
    type(QStringLiteral("p"));
    ASSERT_EQ(list.itemIndex(), 5);
    QSignalSpy clicks(&list, &TListBox::clicked);
    type(QStringLiteral("x"));
    EXPECT_EQ(list.itemIndex(), 5);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(TypeAheadTest, SameItemAgainStillRaisesTheNotification) {
    type(QStringLiteral("c"));
    QSignalSpy clicks(&list, &TListBox::clicked);
    type(QStringLiteral("u"));
    EXPECT_EQ(list.itemIndex(), 0);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(TypeAheadTest, HalfASecondWithoutTypingStartsANewSearch) {
    type(QStringLiteral("or"));
    // A search begun anew here would find "Products" (5), so index 1 shows that 499 ms still
    // continues the old text.
    type(QStringLiteral("p"), 499);  // "orp": no match, selection stays
    EXPECT_EQ(list.itemIndex(), 1);
    type(QStringLiteral("p"), 500);  // a new search: "p"
    EXPECT_EQ(list.itemIndex(), 5);
    EXPECT_EQ(list.searchText(), QStringLiteral("p"));
}

TEST_F(TypeAheadTest, BackspaceRemovesTheLastWholeCharacter) {
    type(QString::fromUtf8("社員名"));
    EXPECT_EQ(list.itemIndex(), 4);
    backspace();
    EXPECT_EQ(list.searchText(), QString::fromUtf8("社員"));
    EXPECT_EQ(list.itemIndex(), 3);
}

TEST_F(TypeAheadTest, EmptySearchTextSelectsTheFirstItem) {
    type(QStringLiteral("p"));
    QSignalSpy clicks(&list, &TListBox::clicked);
    backspace();
    EXPECT_EQ(list.itemIndex(), 0);
    EXPECT_EQ(clicks.count(), 1);
    backspace(600);  // a new, empty search: still the first item
    EXPECT_EQ(list.itemIndex(), 0);
    EXPECT_EQ(clicks.count(), 2);
}

TEST(TypeAheadEmptyList, BackspaceRaisesTheNotificationWithNothingSelected) {
    TListBox list;
    list.show();
    QSignalSpy clicks(&list, &TListBox::clicked);
    QTest::keyClick(&list, Qt::Key_Backspace);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(list.itemIndex(), -1);
    try {
        list.itemText(list.itemIndex());
        FAIL() << "no error";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), "リストのインデックスが範囲を超えています (-1)");
    }
}

TEST(ListBoxKeys, ArrowKeysRaiseTheNotificationOnlyWhenTheSelectionMoves) {
    TListBox list;
    for (const char* name : {"a", "b", "c"}) list.addItemTexts({name});
    list.show();
    // Set before the spy exists, so the count holds only what the keys raise: 0 to 1, 1 to 2, then
    // nothing.
    list.setItemIndex(0);
    QSignalSpy clicks(&list, &TListBox::clicked);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_Down);  // already at the last item
    EXPECT_EQ(list.itemIndex(), 2);
    EXPECT_EQ(clicks.count(), 2);
    QTest::keyClick(&list, Qt::Key_Home);
    EXPECT_EQ(list.itemIndex(), 0);
    EXPECT_EQ(clicks.count(), 3);
}

}  // namespace
