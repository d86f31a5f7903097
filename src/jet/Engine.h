#pragma once
// The engine's objects, registered as "DAO.DBEngine.36": the engine opens a
// database; a database gives its table definitions and record sets.

namespace jet {

// The ProgID under which the engine is registered and by which the program
// creates it (db/TableReading.cpp).
inline constexpr const char* kEngineProgId = "DAO.DBEngine.36";

// Registers the engine with the automation layer. The program calls it once
// at start-up; calling it again changes nothing.
void registerEngine();

}  // namespace jet
