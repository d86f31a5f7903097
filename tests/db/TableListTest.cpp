/*
 * Runs the form against a fake engine and checks which table names a database puts into the list
 * box, and what opening a file does to the rest of the form. The tests fill engine.tables, may set
 * engine.hook to throw at a chosen call, start a command, wait for its work to end, and then read
 * the widgets and the engine's record of calls. File dialogs take their answers from dialogs, so
 * those are set before the command runs. The derived fixture adds a filled grid and status panel,
 * so that a command which resets them can be told from one which leaves them alone.
 */
#include <gtest/gtest.h>

#include "app/Unit1.h"
#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"
#include "support/FakeEngine.h"
#include "support/FormDriver.h"
#include "support/ScriptedDialogs.h"

namespace {

using testsupport::FakeEngine;
using testsupport::FakeTable;
using testsupport::Fault;

class TableListTest : public ::testing::Test {
protected:
    void SetUp() override { registration = engine.install(); }
    // The listing, waited for; its error is raised here.
    void listTables() {
        testsupport::runOperation(form, dialogs, [this] { form.TableListSet(); });
    }
    std::vector<std::string> items() {
        std::vector<std::string> out;
        for (int i = 0; i < form.LboxTableName->itemCount(); ++i) out.push_back(form.LboxTableName->itemText(i));
        return out;
    }
    // The order matters: members are destroyed from the last to the first, so the form goes while
    // the dialogs and the registered engine still exist, and the registration ends before the
    // engine it belongs to.
    FakeEngine engine;
    std::unique_ptr<FakeEngine::Registration> registration;
    testsupport::ScriptedDialogs dialogs;
    TForm1 form;
};

TEST_F(TableListTest, ListsExactlyTheTablesWithoutSystemFlags) {
    // A name is left out when bit 31 or bit 1 (value 2) is set: 3 has bit 1 and -1 has both, so
    // neither is listed, while 0x7FFFFFFD has every bit but these two and is.
    const std::int32_t bit31 = static_cast<std::int32_t>(0x80000000u);
    engine.tables = {
        {u"MSysObjects", bit31 | 2},        {u"plain", 0},          {u"hidden", 1},
        {u"system31", bit31},               {u"system1", 2},        {u"linked", 0x40000000},
        {u"everything", -1},                {u"hiddenSystem", 3},   {u"other bits", 0x7FFFFFFD},
    };
    form.edtFileName->setAnsiText("/data/x.mdb");
    listTables();
    EXPECT_EQ(items(), (std::vector<std::string>{"plain", "hidden", "linked", "other bits"}));
    EXPECT_EQ(form.LboxTableName->itemIndex(), -1);
    EXPECT_EQ(engine.openedPaths, std::vector<std::string>{"/data/x.mdb"});
    EXPECT_EQ(engine.calls.back(), "Database.Close");
    EXPECT_EQ(engine.liveObjects, 0);
}

TEST_F(TableListTest, EmptyDatabaseGivesAnEmptyList) {
    form.LboxTableName->addItemTexts({"old"});
    listTables();
    EXPECT_TRUE(items().empty());
}

TEST_F(TableListTest, NamesTheCodePageCannotHoldAreConverted) {
    engine.tables = {{u"表\U0001F600"}};
    listTables();
    EXPECT_EQ(items(), std::vector<std::string>{"表\U0001F600"});
    platform::setCodePageForTesting("EUC-JP");
    listTables();
    // The list keeps the bytes made while listing, so setting the code page back first does not
    // change what is compared: 表 is C9 BD in EUC-JP, and the character it lacks became "?".
    platform::setCodePageForTesting("UTF-8");
    EXPECT_EQ(items(), std::vector<std::string>{"\xC9\xBD?"});
}

TEST_F(TableListTest, FailureWhileListingKeepsTheNamesAddedAndReleasesEverything) {
    engine.tables = {{u"a"}, {u"b"}, {u"c"}};
    int reads = 0;
    engine.hook = [&](const std::string& call) {
        // The first name is read and added, the second read throws, and "c" is never reached.
        if (call == "TableDef.Name" && ++reads == 2) throw Fault{platform::DISP_E_EXCEPTION, u"読み取りエラー。", 0};
    };
    try {
        listTables();
        FAIL() << "no error";
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), "読み取りエラー。");
    }
    EXPECT_EQ(items(), std::vector<std::string>{"a"});
    // Close is not called on this path, yet no engine object is left alive: their release does not
    // depend on it.
    EXPECT_EQ(std::count(engine.calls.begin(), engine.calls.end(), "Database.Close"), 0);
    EXPECT_EQ(engine.liveObjects, 0);
}

TEST_F(TableListTest, FailureToOpenLeavesTheListEmpty) {
    engine.tables = {{u"a"}};
    form.LboxTableName->addItemTexts({"old"});
    engine.hook = [](const std::string& call) {
        if (call == "DBEngine.OpenDatabase") throw Fault{platform::DISP_E_EXCEPTION, u"ファイルが見つかりません。", 0};
    };
    EXPECT_THROW(listTables(), platform::EOleException);
    // The old name is gone too, so the list is emptied even when opening fails.
    EXPECT_TRUE(items().empty());
}

class OpenCommandTest : public TableListTest {
protected:
    void showTable() {
        // Sizes and texts that differ from the 5 columns, 2 rows and empty panel an opened file
        // leaves, so that a reset is visible.
        form.sgTableView->setColCount(7);
        form.sgTableView->setRowCount(9);
        form.sgTableView->setCell(3, 4, "old");
        form.StatusBar1->setPanelText(0, "shown");
    }
};

TEST_F(OpenCommandTest, CancelChangesNothing) {
    form.edtFileName->setAnsiText("/before.mdb");
    form.LboxTableName->addItemTexts({"kept"});
    showTable();
    dialogs.fileAnswers = {std::nullopt};
    form.btnFileSetClick();
    testsupport::waitForWork(form);
    EXPECT_EQ(form.edtFileName->ansiText(), "/before.mdb");
    EXPECT_EQ(items(), std::vector<std::string>{"kept"});
    EXPECT_EQ(form.sgTableView->cell(3, 4), "old");
    EXPECT_EQ(form.StatusBar1->panelText(0), "shown");
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(OpenCommandTest, OpenListsResetsTheGridAndOffersThePathNextTime) {
    engine.tables = {{u"t1"}, {u"t2"}};
    showTable();
    // One answer for each of the two dialogs below.
    dialogs.fileAnswers = {std::string("/data/first.mdb"), std::string("/data/first.mdb")};
    form.btnFileSetClick();
    testsupport::waitForWork(form);
    EXPECT_EQ(dialogs.fileDialogs[0].settings.filter, "Access2000(*.mdb)|*.mdb");
    EXPECT_EQ(dialogs.fileDialogs[0].settings.fileName, "");
    EXPECT_EQ(form.edtFileName->ansiText(), "/data/first.mdb");
    EXPECT_EQ(items(), (std::vector<std::string>{"t1", "t2"}));
    EXPECT_EQ(form.sgTableView->colCount(), 5);
    EXPECT_EQ(form.sgTableView->rowCount(), 2);
    EXPECT_EQ(form.StatusBar1->panelText(0), "");
    // Reopening rebuilds the list from the engine and drops the selection.
    form.LboxTableName->setItemIndex(1);
    engine.tables.push_back({u"t3"});
    form.btnFileSetClick();
    testsupport::waitForWork(form);
    EXPECT_EQ(dialogs.fileDialogs[1].settings.fileName, "/data/first.mdb");
    EXPECT_EQ(items(), (std::vector<std::string>{"t1", "t2", "t3"}));
    EXPECT_EQ(form.LboxTableName->itemIndex(), -1);
}

TEST_F(OpenCommandTest, FailureKeepsTheGridAndTheStatusPanel) {
    showTable();
    engine.hook = [](const std::string& call) {
        if (call == "DBEngine.OpenDatabase") throw Fault{platform::DISP_E_EXCEPTION, u"認識できません。", 0};
    };
    dialogs.fileAnswers = {std::string("/data/bad.mdb")};
    form.O1->trigger();  // through the menu: the error reaches the error display
    testsupport::waitForWork(form);
    // The new path stays in the edit field although its database could not be opened; only the
    // grid and the panel keep their former state.
    EXPECT_EQ(form.edtFileName->ansiText(), "/data/bad.mdb");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text, "認識できません。.");
    EXPECT_EQ(form.sgTableView->colCount(), 7);
    EXPECT_EQ(form.sgTableView->cell(3, 4), "old");
    EXPECT_EQ(form.StatusBar1->panelText(0), "shown");
}

}  // namespace
