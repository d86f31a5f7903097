// The list of the database's user tables.

#include "app/Unit1.h"
#include "db/TableLoad.h"

void TForm1::TableListSet() {
    const std::string path = edtFileName->text();
    LboxTableName->clearItems();
    // The names go into the list at once (one insertion for the view, not
    // one for each name); those read before a failure are shown as well.
    std::vector<std::string> names;
    try {
        db::forEachUserTable(path, [&names](std::string&& name) { names.push_back(std::move(name)); });
    } catch (...) {
        LboxTableName->addItems(std::move(names));
        throw;
    }
    LboxTableName->addItems(std::move(names));
}
