// The window's operations on its controls. Each hands the controls and
// values it works on to its subsystem: the table list and the table view
// to src/db, the grid's shape and column widths to src/grid, the export to
// src/export. The table list, the table load and the export run as the
// window's long work (platform/ui/WorkRunner.h), on a worker thread that
// touches no control: what it reads goes to the controls on the window's
// thread.

#include <memory>
#include <optional>
#include <utility>

#include "app/Unit1.h"
#include "db/TableList.h"
#include "db/TableView.h"
#include "export/PutTsv.h"
#include "grid/ColumnFit.h"
#include "grid/GridReset.h"
#include "platform/files/FileWriter.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"
#include "platform/ui/WorkRunner.h"

void TForm1::TableListSet() {
    const std::string path = edtFileName->ansiText();
    LboxTableName->clearItems();
    // The names go into the list at once when the listing ends (one
    // insertion for the view, not one for each name); those read before a
    // failure are shown as well.
    auto names = std::make_shared<std::vector<std::string>>();
    work().start(
        std::string(), [path, names](platform::Work& work) { db::readTableList(path, *names, work); },
        [this, names] { LboxTableName->addItemTexts(std::move(*names)); });
}

void TForm1::TableView() {
    const std::string tableName = LboxTableName->itemText(LboxTableName->itemIndex());
    StatusBar1->setPanelText(0, tableName);
    const std::string path = edtFileName->ansiText();
    // The grid's model gets the rows as they are read. A long load shows its
    // progress and may be cancelled: it then ends as a failure at that
    // record would.
    grid::GridModel* model = &sgTableView->gridModel();
    auto damage = std::make_shared<std::optional<std::pair<long long, long long>>>();
    work().start(platform::T("テーブルの読み込みを中止しました"), [path, tableName, model, damage](platform::Work& work) {
        *damage = db::loadTableIntoGrid(path, tableName, *model, work);
    });
    // A damaged table is named so beside its name: the rows that could not
    // be read stay empty above the end marker. The status bar, not a
    // dialog, because selecting tables with the arrow keys loads each one
    // and a dialog would stop the user at every step.
    afterWork([this, tableName, damage] {
        if (*damage)
            StatusBar1->setPanelText(
                0, tableName + platform::formatMessage(platform::T("  (破損しています: %s 件中 %s 件を読み込みました)"),
                                                       {std::to_string((*damage)->second),
                                                        std::to_string((*damage)->first)}));
    });
}

void TForm1::sgTableClear() {
    grid::resetGrid(*sgTableView);
    StatusBar1->setPanelText(0, std::string());
}

void TForm1::setColSize() { grid::fitColumns(*sgTableView); }

void TForm1::putTSV() {
    using namespace platform;
    if (LboxTableName->itemIndex() < 0) {
        messageDlg(T("\r\nテーブルが選択されていません"), MsgDlgType::Warning, {MsgDlgBtn::OK}, this);
        return;
    }
    SaveDialog1.fileName = LboxTableName->itemText(LboxTableName->itemIndex());
    if (!executeFileDialog(SaveDialog1, this)) return;
    const std::string path = SaveDialog1.fileName;
    refuseDatabaseAsOutput(path, edtFileName->ansiText());
    if (fileExists(path)) {
        const int answer = messageDlg(path + "\r\n" + T("は存在します。上書きしますか"), MsgDlgType::Confirmation,
                                      {MsgDlgBtn::Yes, MsgDlgBtn::Cancel}, this);
        if (answer != mrYes) return;
    }
    // The cells are read on the worker thread while nothing changes them (no
    // other command runs). A long export shows its progress and may be
    // cancelled: it then ends as a failure would, before the file is written.
    // A replaced file whose owner could not be kept is said with the
    // completion.
    const grid::GridCells* cells = &sgTableView->cells();
    auto ownerNote = std::make_shared<std::string>();
    work().start(T("TSVファイル出力を中止しました"),
                 [cells, path, ownerNote](Work& work) { *ownerNote = tsv::writeGridFile(*cells, path, work); });
    afterWork([this, ownerNote] {
        const std::string note = ownerNote->empty() ? std::string() : "\r\n" + *ownerNote;
        messageDlg(T("\r\n保存終了") + note, MsgDlgType::Information, {MsgDlgBtn::OK}, this);
    });
}
