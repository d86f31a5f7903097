#pragma once
// The database engine the program works with, reached late-bound by ProgID.

namespace db {

constexpr const char* kEngineProgId = "DAO.DBEngine.36";

// Record set type of OpenRecordset: a table-type record set.
constexpr int kTableRecordset = 1;

}  // namespace db
