// Fuzz target: a database file from bytes, read as the program reads it.
#include "inputs/FuzzInputs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::initProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::readDatabaseBytes({data, size});
    return 0;
}
