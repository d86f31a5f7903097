// The list of the database's user tables.

#include "app/Unit1.h"
#include "db/TableLoad.h"

void TForm1::TableListSet() {
    const std::string path = edtFileName->text();
    LboxTableName->clearItems();
    db::forEachUserTable(path, [this](std::string&& name) { LboxTableName->addItem(name); });
}
