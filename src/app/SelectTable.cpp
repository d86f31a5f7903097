// The table-selection command.

#include "app/Unit1.h"

void TForm1::LboxTableNameClick() {
    TableView();
    // Once the table is loaded: not after a failure or a cancel.
    afterWork([this] { setColSize(); });
}
