// A table load into the grid's model across many blocks of rows: the model
// has the first rows while the table is still read, a failure in the middle
// keeps the rows read before it (no end marker, no fitting, no row for the
// records after it), the columns fitted after a load (whose rows were
// measured as they came) are those a fit over every cell gives, also after
// the grid changed, and the export writes the loaded grid.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/Unit1.h"
#include "grid/TextWidths.h"
#include "platform/ui/WorkRunner.h"
#include "support/FakeEngine.h"
#include "support/FormDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSupport.h"
#include "support/WorkPause.h"

namespace {

using platform::Variant;
using testsupport::FakeEngine;
using testsupport::FakeTable;
using testsupport::Fault;
using Rows = std::vector<std::vector<std::string>>;

constexpr int kRecords = 1000;

std::string nameOf(int r) { return "name " + std::to_string(r); }

class GridLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        registration = engine.install();
        FakeTable many(u"many");
        many.fieldNames = {Variant::fromString(u"ID"), Variant::fromString(u"Name"), Variant::fromString(u"Note")};
        for (int r = 1; r <= kRecords; ++r) {
            const std::string digits = std::to_string(r);
            const std::u16string name = u"name " + std::u16string(digits.begin(), digits.end());
            many.records.push_back({Variant::fromI4(r), Variant::fromString(name),
                                    r % 10 == 0 ? Variant::null() : Variant::fromString(u"a note of some length")});
        }
        engine.tables = {many};
        form.edtFileName->setAnsiText("/data/many.mdb");
        form.LboxTableName->addItemTexts({"many"});
        form.LboxTableName->setItemIndex(0);
        // Texts measure one pixel per byte.
        form.sgTableView->setTextMeasurer([](std::string_view t) { return static_cast<int>(t.size()); });
        expected.push_back({"ID", "Name", "Note"});
        for (int r = 1; r <= kRecords; ++r)
            expected.push_back({std::to_string(r), nameOf(r), r % 10 == 0 ? "" : "a note of some length"});
        expected.push_back({"[EOF]", "", ""});
    }
    void select() {
        emit form.LboxTableName->clicked();
    }
    std::vector<std::vector<std::string>> grid() { return testsupport::gridRows(*form.sgTableView); }

    FakeEngine engine;
    std::unique_ptr<FakeEngine::Registration> registration;
    testsupport::ScriptedDialogs dialogs;
    TForm1 form;
    Rows expected;
};

TEST_F(GridLoadTest, TheModelHasTheFirstRowsWhileTheTableIsRead) {
    const QAbstractItemModel* view = form.sgTableView->model();
    {
        testsupport::WorkPause pause(500);
        select();
        ASSERT_TRUE(pause.waitUntilHeld());
        // Blocks of rows have come; the grid holds them and no row for the
        // records not read yet, and the end marker is not there.
        EXPECT_GE(view->rowCount(), 64);
        EXPECT_LT(view->rowCount(), 500);
        EXPECT_EQ(form.sgTableView->rowCount(), view->rowCount() + 1);
        for (int r = 0; r <= view->rowCount(); ++r)
            for (int c = 0; c < 3; ++c) ASSERT_EQ(form.sgTableView->cell(c, r), expected[std::size_t(r)][std::size_t(c)]);
        // Not fitted yet: "a note of some length" is 21 pixels, "name 100" 8.
        EXPECT_EQ(form.sgTableView->colWidth(2), 64);
        pause.release();
        testsupport::waitForWork(form);
    }
    EXPECT_EQ(grid(), expected);
    EXPECT_EQ(view->rowCount(), kRecords + 1);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(engine.liveObjects, 0);
}

TEST_F(GridLoadTest, AFailureInTheMiddleKeepsTheRowsReadBeforeIt) {
    // The third field of record 700 fails: the first two of its fields are
    // written.
    int values = 0;
    engine.hook = [&values](const std::string& call) {
        if (call == "Field.Value" && ++values == 699 * 3 + 3) throw Fault{platform::DISP_E_EXCEPTION, u"読めません。", 0};
    };
    select();
    testsupport::waitForWork(form);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text, "読めません。.");
    // The records read, the one read in part, and a last row without the
    // end marker: no row for the records after the failure.
    Rows wanted(expected.begin(), expected.begin() + 700);
    wanted.push_back({"700", nameOf(700), ""});
    wanted.push_back({"", "", ""});
    EXPECT_EQ(grid(), wanted);
    EXPECT_EQ(form.sgTableView->model()->rowCount(), 701);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(form.sgTableView->colWidth(c), 64);
    EXPECT_EQ(engine.liveObjects, 0);
}

// The widths a fit over every cell of the grid gives: each column its
// widest text as `measure` gives it, plus 10, and never below 64.
std::vector<int> fitOverEveryCell(const grid::TStringGrid& grid, const std::function<int(std::string_view)>& measure) {
    std::vector<int> widths;
    for (int c = 0; c < grid.colCount(); ++c) {
        int w = 64;
        for (int r = 0; r < grid.rowCount(); ++r) w = std::max(w, measure(grid.cell(c, r)) + 10);
        widths.push_back(w);
    }
    return widths;
}

std::vector<int> columnWidths(const grid::TStringGrid& grid) {
    std::vector<int> widths;
    for (int c = 0; c < grid.colCount(); ++c) widths.push_back(grid.colWidth(c));
    return widths;
}

int bytes(std::string_view t) { return static_cast<int>(t.size()); }

TEST_F(GridLoadTest, FittingAfterALoadMeasuresEveryCellAsTheGridThenHoldsIt) {
    // The widest note is in the middle of the table, in a block of its own.
    engine.tables[0].records[599][2] = Variant::fromString(std::u16string(90, u'n'));
    expected[600][2] = std::string(90, 'n');
    grid::TStringGrid& g = *form.sgTableView;
    struct Case {
        const char* name;
        std::function<void()> change;  // made after the load, before a fit on demand
        std::function<int(std::string_view)> measure = bytes;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [] {}},
        {"the widest text made short", [&] { g.setCell(2, 600, "n"); }},
        {"a text in an early row made wider", [&] { g.setCell(1, 3, std::string(120, 'w')); }},
        {"the header made wider", [&] { g.setCell(0, 0, std::string(77, 'h')); }},
        {"the rows with the widest text cut away", [&] { g.setRowCount(400); }},
        {"a column added", [&] { g.setColCount(4); g.setCell(3, 10, std::string(99, 'x')); }},
        {"another measure", [&] { g.setTextMeasurer([](std::string_view t) { return 2 * bytes(t); }); },
         [](std::string_view t) { return 2 * bytes(t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g.setTextMeasurer(bytes);
        select();
        testsupport::waitForWork(form);
        ASSERT_EQ(grid(), expected);
        // The fit after the load: "a note of some length" is 21 pixels, the
        // one in record 600 is 90.
        EXPECT_EQ(columnWidths(g), (std::vector<int>{64, 64, 100}));
        EXPECT_EQ(columnWidths(g), fitOverEveryCell(g, bytes));
        c.change();
        form.mnuAutoSizeCol->trigger();
        EXPECT_EQ(columnWidths(g), fitOverEveryCell(g, c.measure));
    }
}

TEST_F(GridLoadTest, FittingInTheWindowsFontAfterALoadAndAfterAChangeOfFont) {
    engine.tables[0].records[299][1] = Variant::fromString(u"WWWW wide name WWWW");
    grid::TStringGrid& g = *form.sgTableView;
    g.setTextMeasurer(nullptr);
    select();
    testsupport::waitForWork(form);
    // The font's own measurement of each text.
    const auto inFont = [&g] {
        auto widths = std::make_shared<grid::TextWidths>(g.font());
        return [widths](std::string_view t) { return widths->measured(t); };
    };
    EXPECT_EQ(columnWidths(g), fitOverEveryCell(g, inFont()));
    EXPECT_GT(g.colWidth(1), 64);
    const std::vector<int> before = columnWidths(g);
    QFont larger = g.font();
    larger.setPixelSize(larger.pixelSize() > 0 ? larger.pixelSize() * 2 : 22);
    g.setFont(larger);
    form.mnuAutoSizeCol->trigger();
    EXPECT_EQ(columnWidths(g), fitOverEveryCell(g, inFont()));
    EXPECT_GT(g.colWidth(1), before[1]);
}

TEST_F(GridLoadTest, FittingOnDemandAfterACancelMeasuresTheRowsKept) {
    engine.tables[0].records[99][2] = Variant::fromString(std::u16string(70, u'n'));
    engine.tables[0].records[899][2] = Variant::fromString(std::u16string(150, u'n'));
    {
        testsupport::WorkPause pause(500);
        select();
        ASSERT_TRUE(pause.waitUntilHeld());
        form.work().cancel();
        pause.release();
        testsupport::waitForWork(form);
    }
    // No fit after a cancel; the rows read before it stay.
    EXPECT_EQ(columnWidths(*form.sgTableView), (std::vector<int>{64, 64, 64}));
    ASSERT_LT(form.sgTableView->rowCount(), 900);
    form.mnuAutoSizeCol->trigger();
    EXPECT_EQ(columnWidths(*form.sgTableView), (std::vector<int>{64, 64, 80}));
    EXPECT_EQ(columnWidths(*form.sgTableView), fitOverEveryCell(*form.sgTableView, bytes));
}

TEST_F(GridLoadTest, TheExportWritesTheLoadedGrid) {
    select();
    testsupport::waitForWork(form);
    ASSERT_EQ(grid(), expected);
    testsupport::TempDir dir;
    dialogs.fileAnswers.push_back(dir.file("many.tsv"));
    form.SVP1->trigger();
    testsupport::waitForWork(form);
    std::string wanted = "ID\tName\tNote\r\n";
    for (int r = 1; r <= kRecords; ++r)
        wanted += std::to_string(r) + "\t" + nameOf(r) + (r % 10 == 0 ? "" : "\ta note of some length") + "\r\n";
    EXPECT_EQ(testsupport::readFile(dir.file("many.tsv")), wanted);
    EXPECT_EQ(dialogs.messages.back().text, "\r\n保存終了");
}

}  // namespace
