#pragma once
// The reader process's side: waits for the path of the file to open, opens
// the file by that path without reading from it (DatabaseFile.h), enters its
// sandbox (ReaderSandbox.h), and only then reads and parses the file with
// the in-process reader (MdbReader.h), through the descriptor it opened;
// then it answers the engine's requests (see ReaderProtocol.h) on the socket
// `fd` until the engine hangs up.

#include <cstdint>

#include "readerlink/Wire.h"

namespace reader {

// Answers a request that is not one of the engine's: true when it was one
// of the test probes (see ReaderProbes.h), with the answer put into `out`.
// Only the test variant of the reader has such a handler.
using ProbeHandler = bool (*)(std::uint8_t kind, readerlink::wire::Reader& in, readerlink::wire::Writer& out);

// Returns the process's exit status.
int serveReader(int fd, ProbeHandler probes = nullptr);

}  // namespace reader
