/*
 * Passes OpenDatabase its arguments by position: path, exclusive (false), read-only (true), then
 * the connection text only when there is one.
 */
#include "db/EngineDatabase.h"

#include "platform/automation/OleAuto.h"

namespace db {

using namespace platform;

Variant openDatabase(const Variant& engine, const std::string& path, const std::string& connect) {
    // Shared and read-only.
    OleArgs args;
    args.str(path).boolean(false).boolean(true);
    if (!connect.empty()) args.str(connect);
    return oleCall(engine, "OpenDatabase", args);
}

}  // namespace db
