#pragma once
// What every program of the project sets up once at start, after the C
// locale has been set from the environment: the code page (and the
// program's literals in it) and the decimal separator.

namespace platform {

void startUp();

}  // namespace platform
