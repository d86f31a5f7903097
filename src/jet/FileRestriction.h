#pragma once
// The reader process's restriction: from the call on, the process (and any
// program it would start) can no longer create, change or remove a file or
// folder, nor open a file for writing, nor open a network or local socket.
// Calls that would are refused with EPERM. Reading files stays possible.

namespace jet {

// Installs the restriction; false (and nothing installed) when the system
// refuses it.
bool forbidFileChanges();

}  // namespace jet
