/*
 * Selects tables in the form's list and checks what the grid, the status panel and the column
 * widths show afterwards, for whole, damaged and failing tables. The fixture gives the fake engine
 * two tables and enters their names in the list itself, in the same order, so a list index is also
 * an index into engine.tables. select() runs the click handler and waits for the load; tests that
 * expect a displayed error create ScriptedDialogs first and emit the list's signal instead. A
 * loaded grid has a header row, one row for each record, and a last row with the end or damage
 * marker.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <optional>

#include "app/Unit1.h"
#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"
#include "support/FakeEngine.h"
#include "support/FormDriver.h"
#include "support/ScriptedDialogs.h"

namespace {

using platform::Variant;
using testsupport::FakeEngine;
using testsupport::FakeTable;
using testsupport::Fault;

Variant S(const char16_t* s) { return Variant::fromString(s); }
Variant I(std::int32_t i) { return Variant::fromI4(i); }

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        registration = engine.install();
        FakeTable fruit(u"fruit");
        fruit.fieldNames = {S(u"ID"), S(u"Name"), S(u"Note")};
        // A Null in the first record and an empty text in the second: both have to come out as an
        // empty cell.
        fruit.records = {{I(1), S(u"apple"), Variant::null()}, {I(2), S(u""), S(u"box")}};
        FakeTable empty(u"empty");
        empty.fieldNames = {S(u"OnlyField")};
        // The engine gets copies, so a test that changes a table does it through engine.tables.
        engine.tables = {fruit, empty};
        form.edtFileName->setAnsiText("/data/f.mdb");
        // Filled by hand instead of by a listing, so engine.calls is still empty when a test
        // begins. A test that adds a table must add its name here too, at the same index.
        for (const FakeTable& t : engine.tables) form.LboxTableName->addItemTexts({platform::wideToAnsi(t.name)});
        // Texts measure one pixel per byte.
        form.sgTableView->setTextMeasurer([](std::string_view t) { return static_cast<int>(t.size()); });
    }
    // Rows come first here, then columns, while the grid's own cell() and setCell() take the
    // column before the row.
    std::vector<std::vector<std::string>> grid() { return testsupport::gridRows(*form.sgTableView); }
    void select(int index) {
        form.LboxTableName->setItemIndex(index);
        form.LboxTableNameClick();
        testsupport::waitForWork(form);
    }
    // The registration is destroyed before the engine, and the form before both, so the form never
    // outlives the engine it loads from.
    FakeEngine engine;
    std::unique_ptr<FakeEngine::Registration> registration;
    TForm1 form;
};

using Rows = std::vector<std::vector<std::string>>;

TEST_F(TableViewTest, LoadsHeaderRecordsAndEndMarkerAndNamesTheTable) {
    select(0);
    EXPECT_EQ(grid(), (Rows{{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[EOF]", "", ""}}));
    EXPECT_EQ(form.StatusBar1->panelText(0), "fruit");
    EXPECT_EQ(engine.openedPaths, std::vector<std::string>{"/data/f.mdb"});
    EXPECT_EQ(engine.liveObjects, 0);
    // The record set has to be closed before the database it came from, and nothing may be called
    // on the engine after that.
    const std::vector<std::string> tail(engine.calls.end() - 2, engine.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Recordset.Close", "Database.Close"}));
    // Fitted: "apple" + 10 is below 64, so every column stays at 64.
    EXPECT_EQ(form.sgTableView->colWidth(1), 64);
}

TEST_F(TableViewTest, TableWithoutRecordsGivesTwoRows) {
    select(1);
    EXPECT_EQ(grid(), (Rows{{"OnlyField"}, {"[EOF]"}}));
}

TEST_F(TableViewTest, ASmallerTableAfterABiggerOneLeavesNoneOfItsTexts) {
    FakeTable big(u"big");
    for (int c = 0; c < 8; ++c) big.fieldNames.push_back(Variant::fromString(u"F" + std::u16string(1, u'0' + c)));
    for (int r = 0; r < 30; ++r) big.records.push_back(std::vector<Variant>(8, S(u"old text")));
    engine.tables.push_back(big);
    form.LboxTableName->addItemTexts({"big"});
    select(2);
    // The header, 30 records and the end marker. Without this check the second load could pass
    // with no bigger table before it.
    ASSERT_EQ(form.sgTableView->rowCount(), 32);
    select(0);
    EXPECT_EQ(grid(), (Rows{{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[EOF]", "", ""}}));
}

// The grid holds the records the record set visits, whatever count it
// announced: none is left out below a count too small, and no row stands for
// a record that did not come (nor keeps a text of the table before). A
// count that disagrees with the records, either way, marks the table
// damaged.
TEST_F(TableViewTest, TheGridHoldsTheRecordsVisitedWhateverTheCountAnnounced) {
    const struct {
        std::int32_t count;
        Rows grid;
    } cases[] = {
        {2, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[EOF]", "", ""}}},
        {1, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[破損: 1 件中 2 件]", "", ""}}},
        {0, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[破損: 0 件中 2 件]", "", ""}}},
        {3, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[破損: 3 件中 2 件]", "", ""}}},
        {1000000, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[破損: 1000000 件中 2 件]", "", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        form.sgTableView->setColCount(3);
        form.sgTableView->setRowCount(6);
        // One text lies in the row where the marker will stand, in a column the marker does not
        // fill, and the other below the last row of the new table. With two records the grid ends
        // at row 3, so the first must be cleared and the second cut off.
        form.sgTableView->setCell(1, 3, "left over");
        form.sgTableView->setCell(0, 5, "left over");
        engine.tables[0].recordCount = c.count;
        select(0);
        EXPECT_EQ(grid(), c.grid);
    }
}

// A table that yields fewer records than announced, a count below zero, or
// one the engine marks damaged is named so in the status bar and in the
// grid's last row, below the records read.
TEST_F(TableViewTest, ADamagedTableIsNamedSoInTheStatusBar) {
    // An unset count lets the engine report the number of records it has. The last case therefore
    // reads 2 of 2: the engine's own mark is enough to call a table damaged although the numbers
    // agree. In the texts the announced count comes first, then the records read.
    const struct {
        std::optional<std::int32_t> count;
        bool damaged;
        Rows grid;
        std::string status;
    } cases[] = {
        {std::nullopt, false, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[EOF]", "", ""}}, "fruit"},
        {3, false, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[破損: 3 件中 2 件]", "", ""}},
         "fruit  (破損しています: 3 件中 2 件を読み込みました)"},
        {-1, false, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[破損: -1 件中 2 件]", "", ""}},
         "fruit  (破損しています: -1 件中 2 件を読み込みました)"},
        {std::nullopt, true, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[破損: 2 件中 2 件]", "", ""}},
         "fruit  (破損しています: 2 件中 2 件を読み込みました)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Drops the rows and the marker of the case before, so that they cannot pass for the
        // result of this one.
        form.sgTableView->setRowCount(2);
        form.sgTableView->setCell(0, 1, "");
        engine.tables[0].recordCount = c.count;
        engine.tables[0].damaged = c.damaged;
        select(0);
        EXPECT_EQ(grid(), c.grid);
        EXPECT_EQ(form.StatusBar1->panelText(0), c.status);
    }
}

TEST_F(TableViewTest, ZeroFieldsLeaveOneColumnWithTheEndMarker) {
    FakeTable none(u"none");
    // Two records without a value still count as rows: header, two records and marker make the 4
    // rows expected below. The one column is there although the table has no field, since the
    // marker needs a cell.
    none.records = {{}, {}};
    engine.tables.push_back(none);
    form.LboxTableName->addItemTexts({"none"});
    select(2);
    EXPECT_EQ(form.sgTableView->colCount(), 1);
    EXPECT_EQ(grid().back(), std::vector<std::string>{"[EOF]"});
    EXPECT_EQ(form.sgTableView->rowCount(), 4);
}

TEST_F(TableViewTest, NoSelectionRaisesTheListIndexErrorAndChangesNothing) {
    testsupport::ScriptedDialogs dialogs;
    form.StatusBar1->setPanelText(0, "before");
    form.LboxTableName->setItemIndex(-1);
    emit form.LboxTableName->clicked();
    // There is no wait before this check: the error is raised within the click itself, before the
    // status panel is written or the engine is called.
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text, "リストのインデックスが範囲を超えています (-1)");
    EXPECT_EQ(form.StatusBar1->panelText(0), "before");
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(TableViewTest, NullFieldNameFailsWithTheTypeMismatch) {
    testsupport::ScriptedDialogs dialogs;
    engine.tables[0].fieldNames[1] = Variant::null();
    form.LboxTableName->setItemIndex(0);
    try {
        // Calls the load directly and gets its error as an exception, so the message is compared
        // as raised, not as the error display shows it.
        testsupport::runOperation(form, dialogs, [this] { form.TableView(); });
        FAIL() << "no error";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), "Null型から String 型へのバリアント型変換はできません");
    }
    // Header texts are written one at a time, so the name before the Null one is already in the
    // grid.
    EXPECT_EQ(form.sgTableView->cell(0, 0), "ID");
    EXPECT_EQ(engine.liveObjects, 0);
}

// A failure at each step: the status panel already names the table, the grid
// holds what the steps before wrote, and the columns are not fitted.
TEST_F(TableViewTest, FailureAtEachStepKeepsWhatWasWrittenAndDoesNotFit) {
    struct Case {
        const char* call;
        int failOnNth;
        Rows expected;
    };
    // The grid as sgTableClear() leaves it, 5 columns by 2 rows, with the two texts set in the
    // loop below. It must survive a failure up to the reading of the field count, since the grid
    // is not touched before that.
    const Rows before{{"x", std::string(100, 'w'), "", "", ""}, {"", "", "", "", ""}};
    // The calls are counted over the whole load. The fifth Field.Value is the second field of the
    // second record (three for the first record, then two), so "2" is written and "apple" is the
    // last name to arrive. From the record count on, the grid has its full 4 rows, and the last
    // stays empty until every record is read. The marker is written before Recordset.Close, so a
    // failure there still shows it.
    const Case cases[] = {
        {"DBEngine.OpenDatabase", 1, before},
        {"Database.TableDefs", 1, before},
        {"Fields.Count", 1, before},
        {"Database.OpenRecordset", 1, {{"ID", "Name", "Note"}, {"", "", ""}}},
        {"Recordset.RecordCount", 1, {{"ID", "Name", "Note"}, {"", "", ""}}},
        {"Field.Value", 5, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", ""}, {"", "", ""}}},
        {"Recordset.MoveNext", 2, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"", "", ""}}},
        {"Recordset.Close", 1, {{"ID", "Name", "Note"}, {"1", "apple", ""}, {"2", "", "box"}, {"[EOF]", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        testsupport::ScriptedDialogs dialogs;
        form.sgTableClear();
        form.sgTableView->setCell(0, 0, "x");
        // A text of 100 bytes makes column 1 wider than 64 pixels. Fitting the columns to "fruit"
        // would bring it back to 64, so an unchanged width shows that no fitting took place.
        form.sgTableView->setCell(1, 0, std::string(100, 'w'));
        form.setColSize();
        const int widthBefore = form.sgTableView->colWidth(1);
        int seen = 0;
        engine.hook = [&](const std::string& call) {
            // Both the counter and the hook are new for each case, so a count never carries over
            // from the case before.
            if (call == c.call && ++seen == c.failOnNth) throw Fault{platform::DISP_E_EXCEPTION, u"失敗しました。", 0};
        };
        form.LboxTableName->setItemIndex(0);
        emit form.LboxTableName->clicked();
        testsupport::waitForWork(form);
        ASSERT_EQ(dialogs.errors.size(), 1u);
        // The engine's message is shown with a "." after it, even when it already ends in "。".
        EXPECT_EQ(dialogs.errors[0].text, "失敗しました。.");
        EXPECT_EQ(form.StatusBar1->panelText(0), "fruit");
        EXPECT_EQ(grid(), c.expected);
        EXPECT_EQ(form.sgTableView->colWidth(1), widthBefore);
        EXPECT_EQ(engine.liveObjects, 0);
    }
}

TEST_F(TableViewTest, KeyboardSelectsAndLoadsTables) {
    // The list takes the time from this variable, so the intervals between keys are those the test
    // sets and do not depend on how long a load takes.
    qint64 now = 0;
    form.LboxTableName->setClock([&] { return now; });
    form.show();
    form.LboxTableName->setFocus();
    QTest::keyClick(form.LboxTableName, Qt::Key_Down);
    testsupport::waitForWork(form);
    EXPECT_EQ(form.StatusBar1->panelText(0), "fruit");
    QTest::keyClick(form.LboxTableName, Qt::Key_Down);
    testsupport::waitForWork(form);
    EXPECT_EQ(form.StatusBar1->panelText(0), "empty");
    EXPECT_EQ(grid(), (Rows{{"OnlyField"}, {"[EOF]"}}));
    QTest::keyClick(form.LboxTableName, Qt::Key_Backspace);
    testsupport::waitForWork(form);
    EXPECT_EQ(form.StatusBar1->panelText(0), "fruit");
    EXPECT_EQ(grid().size(), 4u);
    // Time moves on before the typing starts, then stands still for both letters, which together
    // have to find "empty" although they are typed in capitals.
    now += 600;
    // The second key comes while the first one's table loads.
    QTest::keyClicks(form.LboxTableName, QStringLiteral("EM"));
    testsupport::waitForWork(form);
    EXPECT_EQ(form.StatusBar1->panelText(0), "empty");
}

}  // namespace
