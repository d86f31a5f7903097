#include "app/TableLoadTexts.h"

#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace app {

namespace {

std::string counted(const char* format, const db::TableLoad& load) {
    return platform::formatMessage(platform::T(format), {std::to_string(load.announced), std::to_string(load.read)});
}

}  // namespace

std::string loadNote(const db::TableLoad& load) {
    switch (load.state) {
        case db::TableLoad::Damaged: return counted("  (破損しています: %s 件中 %s 件を読み込みました)", load);
        case db::TableLoad::Cancelled: return counted("  (中止しました: %s 件中 %s 件を読み込みました)", load);
        default: return std::string();
    }
}

std::string incompleteExportWarning(const std::string& tableName, const db::TableLoad& load) {
    const char* format = nullptr;
    switch (load.state) {
        case db::TableLoad::Damaged:
            format = "テーブル '%s' は破損しています (%s 件中 %s 件を読み込みました)。\r\n"
                     "読み込んだ %s 件のレコードだけを書き出しますか";
            break;
        case db::TableLoad::Cancelled:
            format = "テーブル '%s' の読み込みは中止されました (%s 件中 %s 件を読み込みました)。\r\n"
                     "読み込んだ %s 件のレコードだけを書き出しますか";
            break;
        default: return std::string();
    }
    const std::string read = std::to_string(load.read);
    return platform::formatMessage(platform::T(format), {tableName, std::to_string(load.announced), read, read});
}

}  // namespace app
