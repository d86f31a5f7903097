#pragma once
// The reader process's side: opens the file with the in-process reader,
// forbids itself to change files, then answers the engine's requests (see
// ReaderProtocol.h) on the socket `fd` until the engine hangs up.

#include <string>

namespace jet {

// Returns the process's exit status.
int serveReader(int fd, const std::string& path);

}  // namespace jet
