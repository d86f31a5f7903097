#pragma once
// The version information of program files: the block that the build puts
// into a named section of the program file (see VersionBlock.h for its
// layout), read and queried with the contracts of the system's functions.
//
// A buffer filled by GetFileVersionInfoA holds the block followed by room
// where the texts of the block stand converted into the code page; this is
// why the size to reserve is larger than the block itself.

#include <cstdint>

namespace platform {

// The size of buffer that GetFileVersionInfoA needs for the file's version
// information; 0 when the file cannot be read or holds none. Sets *handle
// (when given) to 0.
std::uint32_t GetFileVersionInfoSizeA(const char* fileName, std::uint32_t* handle);

// Reads the file's version information into `data`, which has `size` bytes;
// false when the file cannot be read, holds none, or `size` is less than
// GetFileVersionInfoSizeA gives. `handle` is not used.
bool GetFileVersionInfoA(const char* fileName, std::uint32_t handle, std::uint32_t size, void* data);

// Finds a value in a buffer filled by GetFileVersionInfoA. `subBlock` names
// it by its path of keys (compared without regard to case):
//   "\\"                                  the fixed file information; *length
//                                         is its size in bytes (52)
//   "\\VarFileInfo\\Translation"          language and code page pairs, 16 bits
//                                         each; *length is their size in bytes
//   "\\StringFileInfo\\041103A4\\FileVersion"
//                                         the text in the code page, ending in a
//                                         zero byte; *length is its size in
//                                         bytes with the zero (0 for a value
//                                         that the block leaves out)
// *value points into the buffer. False when there is no such value.
bool VerQueryValueA(const void* block, const char* subBlock, void** value, unsigned* length);

}  // namespace platform
