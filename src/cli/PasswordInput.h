#pragma once
// The database password of --password-stdin: the first line of standard
// input (without its LF, or CR LF), never taken from the command line, where
// other users of the machine can see it. The text is code page bytes.

#include <string>

namespace cli {

// Reads up to the first LF or the end of standard input; a line longer
// than any password of a database can be is cut (and so is not right).
std::string readPasswordLine(int fd);

// The engine's connection text for that password.
std::string passwordConnectText(const std::string& password);

}  // namespace cli
