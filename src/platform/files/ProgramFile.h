#pragma once
// The full path of the running program file.

#include <string>

namespace platform {

// The path in the code page, as the system gives it; "" when it cannot tell.
std::string programFileName();

// Tests: another file stands for the program file ("" gives the real one back).
void setProgramFileNameForTesting(const std::string& path);

}  // namespace platform
