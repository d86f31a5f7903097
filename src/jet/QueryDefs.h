#pragma once
// The database's QueryDefs: each saved query (QueryDef) with its Name, Type
// (DAO's dbQSelect 0, dbQCrosstab 16, dbQDelete 32, dbQUpdate 48, dbQAppend
// 64, dbQMakeTable 80, dbQDDL 96, dbQSQLPassThrough 112, dbQSetOperation
// 128), SQL (rebuilt from its rows, QuerySql.h), Connect (a pass-through
// query's connection, its password hidden; empty for others) and Parameters
// (each with Name and Type, DAO's field type number), and the engine's own
// DesignDamage: what of its rows was not understood (empty when all was).
// In catalogue order, found by position or by name without regard to case.

#include <memory>

#include "jet/DatabaseState.h"
#include "platform/automation/Variant.h"

namespace jet {

platform::Variant queryDefCollection(const std::shared_ptr<DatabaseState>& db);
platform::Variant queryDefItem(const std::shared_ptr<DatabaseState>& db, const platform::Variant& index);

}  // namespace jet
