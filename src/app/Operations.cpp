// The window's operations on its controls. Each hands the controls and
// values it works on to its subsystem: the table list and the table view
// to src/db, the grid's shape and column widths to src/grid, the export to
// src/export. The table list, the table load and the export run as the
// window's long work (platform/ui/WorkRunner.h), on a worker thread that
// touches no control: what it reads goes to the controls on the window's
// thread.

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "app/TableLoadTexts.h"
#include "app/Unit1.h"
#include "db/TableList.h"
#include "db/view/TableView.h"
#include "export/PutTsv.h"
#include "grid/ColumnFit.h"
#include "grid/GridReset.h"
#include "platform/files/FileWriter.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/WorkRunner.h"

void TForm1::TableListSet() {
    const std::string path = edtFileName->ansiText();
    LboxTableName->clearItems();
    // The names go into the list at once when the listing ends (one
    // insertion for the view, not one for each name); those read before a
    // failure are shown as well. A long listing (a reader that does not
    // answer) may be cancelled, and then ends as a failure would. The password of the open database is read
    // where the form holds it, while no command can change it.
    auto names = std::make_shared<std::vector<std::string>>();
    auto refusal = std::make_shared<std::exception_ptr>();
    const std::string* connect = &password_.connect();
    work().start(
        platform::T("テーブル一覧の読み込みを中止しました"),
        [path, connect, names, refusal](platform::Work& work) {
            try {
                db::readTableList(path, *connect, *names, work);
            } catch (const std::exception& error) {
                if (!db::isPasswordRefused(error)) throw;
                *refusal = std::current_exception();
            }
        },
        [this, names] { LboxTableName->addItemTexts(std::move(*names)); });
    afterWork([this, refusal] {
        if (*refusal) askPassword(*refusal);
    });
}

void TForm1::askPassword(const std::exception_ptr& refusal) {
    using namespace platform;
    // The engine's message for a password that was given and is wrong.
    if (password_.given()) guard([&refusal] { std::rethrow_exception(refusal); });
    std::optional<std::string> typed = passwordDlg(
        formatMessage(T("データベース '%s' はパスワードで保護されています。\r\nパスワード:"), {edtFileName->ansiText()}),
        this);
    if (!typed) {
        password_.forget();
        throw EAbort(std::string());
    }
    password_.take(*typed);
    TableListSet();
}

void TForm1::TableView() {
    const std::string tableName = LboxTableName->itemText(LboxTableName->itemIndex());
    StatusBar1->setPanelText(0, tableName);
    const std::string path = edtFileName->ansiText();
    // The grid's model gets the rows as they are read. A long load shows its
    // progress and may be cancelled: it then ends as a failure at that
    // record would, and the grid keeps the records read.
    grid::GridModel* model = &sgTableView->gridModel();
    auto load = std::make_shared<db::TableLoad>();
    const std::string* connect = &password_.connect();
    shownLoad_ = db::TableLoad();
    work().start(
        platform::T("テーブルの読み込みを中止しました"),
        [path, tableName, connect, model, load](platform::Work& work) {
            db::loadTableIntoGrid(path, tableName, *connect, *model, work, *load);
        },
        // A table not shown whole is named so beside its name, and in the
        // grid's last row. The status bar, not a dialog, because selecting
        // tables with the arrow keys loads each one and a dialog would stop
        // the user at every step.
        [this, tableName, load] {
            shownLoad_ = *load;
            StatusBar1->setPanelText(0, tableName + app::loadNote(shownLoad_));
        });
}

void TForm1::sgTableClear() {
    grid::resetGrid(*sgTableView);
    shownLoad_ = db::TableLoad{db::TableLoad::Complete};
    StatusBar1->setPanelText(0, std::string());
}

bool TForm1::confirmIncompleteExport() {
    const std::string warning =
        app::incompleteExportWarning(LboxTableName->itemText(LboxTableName->itemIndex()), shownLoad_);
    if (warning.empty()) return true;
    return platform::messageDlg(warning, platform::MsgDlgType::Warning, {platform::MsgDlgBtn::Yes, platform::MsgDlgBtn::No},
                                this, platform::MsgDlgBtn::No) == platform::mrYes;
}

void TForm1::setColSize() { grid::fitColumns(*sgTableView); }

void TForm1::putTSV() {
    using namespace platform;
    if (LboxTableName->itemIndex() < 0) {
        messageDlg(T("\r\nテーブルが選択されていません"), MsgDlgType::Warning, {MsgDlgBtn::OK}, this);
        return;
    }
    // A table not shown whole is written as far as it was read, once the
    // user has said so.
    if (!confirmIncompleteExport()) return;
    SaveDialog1.fileName = LboxTableName->itemText(LboxTableName->itemIndex());
    // The dialog starts in the database's folder.
    SaveDialog1.initialDir = std::filesystem::path(edtFileName->ansiText()).parent_path().string();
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
