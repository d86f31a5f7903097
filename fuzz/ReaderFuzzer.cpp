// Fuzz target: a database file from bytes, read by the reader's own decoding
// in this process (no engine, no process per input).
#include "inputs/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::readReaderBytes({data, size});
    return 0;
}
