// Fuzz target: a saved query's SQL, a default value or a validation rule, as
// a file may hold any of them, translated into SQLite's dialect.
#include "inputs/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::accessSqlOfBytes({data, size});
    return 0;
}
