// The real database files: what the window lists and shows for each.

#include <gtest/gtest.h>

#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;
using testsupport::fixture;

class RealFilesTest : public ::testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_FIXTURES(); }
    testsupport::FormDriver app;
};

TEST_F(RealFilesTest, EveryFileListsExactlyItsUserTablesAndEveryTableLoads) {
    const std::pair<const char*, std::vector<std::string>> files[] = {
        {"deleted-column.mdb", {"Table1"}},
        {"empty.mdb", {}},
        {"fixed-text.mdb", {"users"}},
        {"numeric.mdb", {"test"}},
        {"overflow-rows.mdb", {"Table1"}},
        {"three-tables.mdb", {"Table1", "Table2", "Table3"}},
        {"types.mdb", {"Table1", "Table2", "Table3", "Table4"}},
        {"unicode-compressed.mdb", {"Table"}},
    };
    for (const auto& [file, tables] : files) {
        SCOPED_TRACE(file);
        app.open(fixture(file));
        EXPECT_EQ(app.form.edtFileName->ansiText(), fixture(file));
        EXPECT_EQ(app.tables(), tables);
        EXPECT_EQ(app.form.LboxTableName->itemIndex(), -1);
        for (const std::string& table : tables) {
            app.select(table);
            EXPECT_EQ(app.form.StatusBar1->panelText(0), table);
            const Rows rows = app.grid();
            ASSERT_GE(rows.size(), 2u);
            EXPECT_EQ(rows.back()[0], "[EOF]");
            EXPECT_FALSE(rows[0][0].empty());
        }
        EXPECT_TRUE(app.dialogs.errors.empty()) << (app.dialogs.errors.empty() ? "" : app.dialogs.errors[0].text);
    }
}

TEST_F(RealFilesTest, TypesShowsEveryCommonKindAsItsCellText) {
    app.open(fixture("types.mdb"));
    app.select("Table1");
    EXPECT_EQ(app.grid(), (Rows{{"A", "B", "C", "D", "E", "F", "G", "H", "I"},
                                {"abcdefg", "hijklmnop", "2", "222", "333333333", "444.555", "1974/09/21", "3.5", "True"},
                                {"a", "b", "0", "0", "0", "0", "1981/12/12", "0", "False"},
                                {"[EOF]", "", "", "", "", "", "", "", ""}}));
    // Each column fits its widest text, and none is narrower than 64 pixels.
    for (int c = 0; c < app.form.sgTableView->colCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < app.form.sgTableView->rowCount(); ++r)
            widest = std::max(widest, app.form.sgTableView->textWidth(app.form.sgTableView->cell(c, r)));
        EXPECT_EQ(app.form.sgTableView->colWidth(c), std::max(64, widest + 10));
    }
    app.select("Table2");
    EXPECT_EQ(app.grid().size(), 2u);  // no records: header and end marker
}

TEST_F(RealFilesTest, FixedTextShowsDateAndTimeAndKeepsASpace) {
    app.open(fixture("fixed-text.mdb"));
    app.select("users");
    const Rows rows = app.grid();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1][0], "1");
    EXPECT_EQ(rows[1][1], "CORE USER");
    EXPECT_EQ(rows[1][2], " ");
    EXPECT_EQ(rows[1][9], "2009/11/05 23:41:28");
    EXPECT_EQ(rows[2][9], "2009/10/22 3:57:13");
}

TEST_F(RealFilesTest, MovedRecordsAreShownWhereTheirSlotStands) {
    app.open(fixture("overflow-rows.mdb"));
    app.select("Table1");
    const Rows rows = app.grid();
    ASSERT_EQ(rows.size(), 9u);
    for (int r = 1; r <= 7; ++r) {
        const std::string prefix = "row" + std::to_string(r);
        bool found = false;
        for (const std::string& cell : rows[std::size_t(r)]) found = found || cell.rfind(prefix, 0) == 0;
        EXPECT_TRUE(found) << "row " << r;
    }
}

TEST_F(RealFilesTest, ExportWritesTheShownTableByteForByte) {
    testsupport::TempDir dir;
    app.open(fixture("three-tables.mdb"));
    app.select("Table2");
    EXPECT_EQ(app.exportTo(dir.file("t2.tsv")), "id\tdata\r\n0\tfoo0\r\n1\tfoo1\r\n2\tfoo2\r\n");
    app.open(fixture("overflow-rows.mdb"));
    app.select("Table1");
    const std::string text = app.exportTo(dir.file("overflow.tsv"));
    // Empty leading cells move the later fields to the left.
    EXPECT_EQ(text.substr(0, text.find("\r\n", text.find("\r\n") + 2) + 2),
              "data1\tdata3\tdata4\tdata5\tdata6\tdata7\tdata8\tdata9\tdata10\r\nrow1col1\r\n");
}

}  // namespace
