// Export of the grid to a tab-separated text file.

#include "app/ProgressPanel.h"
#include "app/Unit1.h"
#include "export/TsvLine.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/FileWriter.h"
#include "platform/LongWork.h"

namespace {

// The header row and every data row; the end marker row is not written.
// Each data row is a step of the work.
std::string gridText(const grid::TStringGrid& grid, platform::LongWork& work) {
    const int rows = grid.rowCount();
    // Room for the whole text at once: trimming only takes bytes away.
    std::size_t room = 0;
    for (int r = 0; r <= rows - 2; ++r) {
        for (int c = 0; c < grid.colCount(); ++c) room += grid.cell(c, r).size() + 1;
        room += tsv::kLineEnd.size();
    }
    std::string out;
    out.reserve(room);
    std::string line;
    work.setTotal(rows - 2);
    for (int r = 0; r <= rows - 2; ++r) {
        line.clear();
        for (int c = 0; c < grid.colCount(); ++c) tsv::appendCell(line, grid.cell(c, r));
        tsv::appendLine(out, line);
        work.step(r);
    }
    return out;
}

}  // namespace

void TForm1::putTSV() {
    using namespace platform;
    if (LboxTableName->itemIndex() < 0) {
        messageDlg(T("\r\nテーブルが選択されていません"), MsgDlgType::Warning, {MsgDlgBtn::OK}, this);
        return;
    }
    SaveDialog1.fileName = LboxTableName->item(LboxTableName->itemIndex());
    if (!executeFileDialog(SaveDialog1, this)) return;
    const std::string path = SaveDialog1.fileName;
    refuseDatabaseAsOutput(path, edtFileName->text());
    if (fileExists(path)) {
        const int answer = messageDlg(path + "\r\n" + T("は存在します。上書きしますか"), MsgDlgType::Confirmation,
                                      {MsgDlgBtn::Yes, MsgDlgBtn::Cancel}, this);
        if (answer != mrYes) return;
    }
    {
        // A long export shows its progress and may be cancelled: it then
        // ends as a failure would, before the file is written.
        LongWork work(progressPanel(), T("TSVファイル出力を中止しました"));
        writeWholeFile(path, gridText(*sgTableView, work));
    }
    messageDlg(T("\r\n保存終了"), MsgDlgType::Information, {MsgDlgBtn::OK}, this);
}

void TForm1::SVP1Click() { putTSV(); }
