#pragma once
// Writing a whole text to a new file, with the program's errors:
// "ファイル "%s" を作成できません。%s" when the file cannot be created, and
// "ストリームへの書き込みエラー" when not every byte could be written.

#include <string>
#include <string_view>

namespace platform {

// Whether a file (not a folder) is at the path; a path whose attributes
// cannot be read counts as no file.
bool fileExists(const std::string& path);

// Creates the file anew (an existing file is emptied), writes the text and
// closes it. A file without any write permission bit is read-only and is not
// created, also for a user whom the system would let write it.
void writeWholeFile(const std::string& path, std::string_view text);

// The C library's text for an error number in the locale's language, less
// trailing characters 0 to 32 and full stops.
std::string systemErrorText(int error);

}  // namespace platform
