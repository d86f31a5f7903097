// Export of the grid to a tab-separated text file.

#include "app/Unit1.h"
#include "export/TsvLine.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/FileWriter.h"

namespace {

// The header row and every data row; the end marker row is not written.
std::string gridText(const grid::TStringGrid& grid) {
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
    for (int r = 0; r <= rows - 2; ++r) {
        line.clear();
        for (int c = 0; c < grid.colCount(); ++c) tsv::appendCell(line, grid.cell(c, r));
        tsv::appendLine(out, line);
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
    writeWholeFile(path, gridText(*sgTableView));
    messageDlg(T("\r\n保存終了"), MsgDlgType::Information, {MsgDlgBtn::OK}, this);
}

void TForm1::SVP1Click() { putTSV(); }
