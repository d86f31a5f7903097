// The table-selection command.

#include "app/Unit1.h"

void TForm1::LboxTableNameClick() {
    TableView();
    setColSize();
}
