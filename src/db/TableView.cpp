// Loading the selected table into the grid.

#include "app/Unit1.h"
#include "db/Engine.h"
#include "db/ValueText.h"
#include "platform/OleAuto.h"
#include "db/EngineValue.h"

namespace {
// The header row and the end marker row.
constexpr int kAddedRows = 2;
constexpr const char* kEndMarker = "[EOF]";
}  // namespace

void TForm1::TableView() {
    using namespace platform;
    const std::string tableName = LboxTableName->item(LboxTableName->itemIndex());
    StatusBar1->setPanelText(0, tableName);
    const std::string path = edtFileName->text();

    const Variant engine = createOleObject(db::kEngineProgId);
    const Variant database = oleCall(engine, "OpenDatabase", OleArgs().str(path).boolean(false).boolean(true));
    const Variant tableDef = oleGet(database, "TableDefs", OleArgs().str(tableName));
    const int fieldCount = static_cast<int>(db::engineInteger(oleGet(oleGet(tableDef, "Fields"), "Count")));
    sgTableView->setColCount(fieldCount);

    // The field names, read once: each record's fields are found by them.
    std::vector<Variant> names;
    names.reserve(static_cast<std::size_t>(std::max(fieldCount, 0)));
    for (int c = 0; c < fieldCount; ++c) {
        names.push_back(oleGet(oleGet(tableDef, "Fields", OleArgs().int32(c)), "Name"));
        sgTableView->setCell(c, 0, db::valueToText(names.back()));
    }

    const Variant recordset = oleCall(database, "OpenRecordset", OleArgs().str(tableName).int32(db::kTableRecordset));
    sgTableView->setRowCount(static_cast<int>(db::engineInteger(oleGet(recordset, "RecordCount")) + kAddedRows));

    // The row count stays as set: records beyond it are read but not shown.
    const int rows = sgTableView->rowCount();
    std::vector<Variant> byName(1);
    for (int row = 1; !db::engineBoolean(oleGet(recordset, "EOF")); ++row) {
        for (int c = 0; c < fieldCount; ++c) {
            byName[0] = names[static_cast<std::size_t>(c)];
            const Variant value = oleGet(oleGet(recordset, "Fields", byName), "Value");
            std::string text = db::fieldValueToCellText(value);
            if (row < rows) sgTableView->setCell(c, row, text);
        }
        oleProc(recordset, "MoveNext");
    }

    const int last = sgTableView->rowCount() - 1;
    sgTableView->setCell(0, last, kEndMarker);
    for (int c = 1; c < fieldCount; ++c) sgTableView->setCell(c, last, std::string_view());

    oleProc(recordset, "Close");
    oleProc(database, "Close");
}
