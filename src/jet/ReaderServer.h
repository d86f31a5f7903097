#pragma once
// The reader process's side: waits for the path of the file to open, opens
// it with the in-process reader, enters its sandbox (FileRestriction.h), then
// answers the engine's requests (see ReaderProtocol.h) on the socket `fd`
// until the engine hangs up.

namespace jet {

// Returns the process's exit status.
int serveReader(int fd);

}  // namespace jet
