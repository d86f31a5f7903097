#include "support/FormDriver.h"

#include <gtest/gtest.h>

#include <QTest>

#include "jet/Engine.h"
#include "platform/automation/Dispatch.h"
#include "platform/ui/WorkRunner.h"
#include "support/TestSupport.h"

namespace testsupport {

FormDriver::FormDriver() {
    platform::coInitialize();
    jet::registerEngine();
}

FormDriver::~FormDriver() { platform::coUninitialize(); }

void waitForWork(TForm1& form) {
    // Input held while the work ran is given to its targets after it, and
    // may start work of its own.
    do {
        const bool done = QTest::qWaitFor([&form] { return !form.work().running(); }, 60000);
        ASSERT_TRUE(done) << "the window's work did not end";
        QCoreApplication::processEvents();
    } while (form.work().running());
}

void runOperation(TForm1& form, ScriptedDialogs& dialogs, const std::function<void()>& operation) {
    const std::size_t shown = dialogs.errors.size();
    operation();
    waitForWork(form);
    if (dialogs.errors.size() > shown) {
        const std::exception_ptr error = dialogs.errors.back().error;
        dialogs.errors.pop_back();
        if (error) std::rethrow_exception(error);
    }
}

void FormDriver::open(const std::string& path) {
    dialogs.fileAnswers.push_back(path);
    form.O1->trigger();
    waitForWork(form);
}

std::vector<std::string> FormDriver::tables() const {
    std::vector<std::string> out;
    for (int i = 0; i < form.LboxTableName->itemCount(); ++i) out.push_back(form.LboxTableName->itemText(i));
    return out;
}

void FormDriver::select(const std::string& table) {
    for (int i = 0; i < form.LboxTableName->itemCount(); ++i) {
        if (form.LboxTableName->itemText(i) == table) {
            form.LboxTableName->setItemIndex(i);
            emit form.LboxTableName->clicked();
            waitForWork(form);
            return;
        }
    }
    form.LboxTableName->setItemIndex(-1);
}

std::vector<std::vector<std::string>> gridRows(const grid::TStringGrid& grid) {
    std::vector<std::vector<std::string>> out;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::vector<std::string> row;
        for (int c = 0; c < grid.colCount(); ++c) row.emplace_back(grid.cell(c, r));
        out.push_back(row);
    }
    return out;
}

std::vector<std::vector<std::string>> FormDriver::grid() const { return gridRows(*form.sgTableView); }

std::string FormDriver::exportTo(const std::string& path) {
    dialogs.fileAnswers.push_back(path);
    dialogs.messageAnswers.push_back(platform::mrYes);
    form.SVP1->trigger();
    waitForWork(form);
    dialogs.messageAnswers.clear();
    return readFile(path);
}

}  // namespace testsupport
