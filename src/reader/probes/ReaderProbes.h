#pragma once
// The test variant of the reader (tabulon-reader-probes, built with the
// tests only) answers probes that show its sandbox and the engine's handling
// of a reader that fails: it tries changes of the file system and calls the
// sandbox refuses, and reports the error numbers it got; it dies or stops
// answering when asked. The shipped reader has none of this code.

#include <cstdint>

#include "readerlink/Wire.h"

namespace reader {

// A ProbeHandler (see ReaderServer.h).
bool answerProbe(std::uint8_t kind, readerlink::wire::Reader& in, readerlink::wire::Writer& out);

}  // namespace reader
