// Fuzz target: the export's line rules on grids of any cell texts.
#include "inputs/FuzzInputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::tsvLinesOfBytes({data, size});
    return 0;
}
