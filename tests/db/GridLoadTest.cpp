// A table load into the grid's model across many blocks of rows: the model
// has the first rows while the table is still read, a failure in the middle
// keeps the rows read before it (no end marker, no fitting, no row for the
// records after it), and the export writes the loaded grid.

#include <gtest/gtest.h>

#include "app/Unit1.h"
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
        form.LboxTableName->addItemText("many");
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
