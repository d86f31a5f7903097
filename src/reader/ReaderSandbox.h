#pragma once
// The reader process's sandbox, entered once the database file is open and
// before a byte of it is read: from then on the process may read the files
// it has open, talk over the sockets it has, manage its own memory and end,
// and nothing else. Every other system call is refused with EPERM by a
// seccomp filter that allows a short list (opening any path, even for
// reading, the status of a path, starting a program, tracing or signalling
// another process, fcntl commands beyond reading a descriptor's flags, new
// sockets, mounts, memory files, new processes, executable memory, changing
// limits). Before the filter the process makes itself undumpable and unable
// to gain privileges, takes resource limits (kReaderAddressSpace of address
// space, no file growth, no core file, no more than three descriptors beyond
// those it has), and, where the
// kernel has Landlock, a Landlock domain that allows no file access at all.

#include <cstdint>

namespace reader {

// The address space the reader process may use (not set in builds with
// AddressSanitizer, whose shadow memory needs far more).
constexpr std::uint64_t kReaderAddressSpace = std::uint64_t{1} << 30;

// Makes the seccomp filter's program ahead, while a process started ahead
// waits (libseccomp's work, about a third of entering the sandbox), so
// that entering it only hands the program to the kernel. False when
// libseccomp cannot make it; entering then tries again.
bool prepareReaderSandbox();

// Enters the sandbox; false when the system refuses the seccomp filter or
// the limits (Landlock is used where the kernel has it, and left out where
// it does not). Nothing that needs a file (character set conversions,
// libraries loaded on demand) may be set up afterwards.
bool enterReaderSandbox();

}  // namespace reader
