// The list of the database's user tables.

#include "app/Unit1.h"
#include "app/ProgressPanel.h"
#include "db/TableLoad.h"
#include "platform/LongWork.h"

void TForm1::TableListSet() {
    const std::string path = edtFileName->text();
    LboxTableName->clearItems();
    // The names go into the list at once (one insertion for the view, not
    // one for each name); those read before a failure are shown as well.
    std::vector<std::string> names;
    // A long listing shows the busy cursor.
    platform::LongWork work(progressPanel());
    try {
        db::forEachUserTable(path, [&names, &work](std::string&& name) {
            names.push_back(std::move(name));
            work.step(static_cast<long long>(names.size()));
        });
    } catch (...) {
        LboxTableName->addItems(std::move(names));
        throw;
    }
    LboxTableName->addItems(std::move(names));
}
