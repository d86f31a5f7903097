// The open-database command.

#include "app/Unit1.h"

void TForm1::btnFileSetClick() {
    // The dialog offers the path chosen the last time.
    if (!platform::executeFileDialog(OpenDialog1, this)) return;
    edtFileName->setText(OpenDialog1.fileName);
    TableListSet();
    sgTableClear();
}
