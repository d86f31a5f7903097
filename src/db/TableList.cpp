// The list of the database's user tables.

#include "app/Unit1.h"
#include "db/Engine.h"
#include "platform/OleAuto.h"
#include "db/EngineValue.h"
#include "db/ValueText.h"

namespace {
// The engine's system-object flags (bits 31 and 1 of Attributes).
constexpr std::uint32_t kSystemObjectMask = 0x80000002u;
}  // namespace

void TForm1::TableListSet() {
    using namespace platform;
    const std::string path = edtFileName->text();
    LboxTableName->clearItems();
    const Variant engine = createOleObject(db::kEngineProgId);
    const Variant database = oleCall(engine, "OpenDatabase", OleArgs().str(path).boolean(false).boolean(true));
    const Variant tableDefs = oleGet(database, "TableDefs");
    const std::int64_t n = db::engineInteger(oleGet(tableDefs, "Count")) - 1;
    for (std::int64_t i = 0; i <= n; ++i) {
        const Variant tableDef = oleGet(database, "TableDefs", OleArgs().int32(static_cast<std::int32_t>(i)));
        const auto attributes = static_cast<std::uint32_t>(db::engineInteger(oleGet(tableDef, "Attributes")));
        if ((attributes & kSystemObjectMask) != 0) continue;
        LboxTableName->addItem(db::valueToText(oleGet(tableDef, "Name")));
    }
    oleProc(database, "Close");
}
