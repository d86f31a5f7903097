// Fuzz target: the value text rules on values of every kind code.
#include "inputs/FuzzInputs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::initProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::valueTextOfBytes({data, size});
    return 0;
}
