#pragma once
// Writing files with the program's errors:
// "ファイル "%s" を作成できません。%s" when a file cannot be created, and
// "ストリームへの書き込みエラー" when not every byte could be written.

#include <string>
#include <string_view>

namespace platform {

// Whether a file (not a folder) is at the path; a path whose attributes
// cannot be read counts as no file.
bool fileExists(const std::string& path);

// The C library's text for an error number in the locale's language, less
// trailing characters 0 to 32 and full stops.
std::string systemErrorText(int error);

// An output file being written.
class OutputFile {
public:
    // Creates the file anew (an existing file is emptied). A file without any
    // write permission bit is read-only and is not created, also for a user
    // whom the system would let write it.
    static OutputFile create(const std::string& path);
    // The process's standard output.
    static OutputFile standardOutput();

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    ~OutputFile();  // closes without checking; call close() to know

    // Writes all of `bytes`, or raises the write error.
    void write(std::string_view bytes);
    // Closes the file; a failure to close is a write error.
    void close();
    // Closes and removes a file that is not complete (a regular file only).
    void discard();
    const std::string& path() const { return path_; }

private:
    OutputFile(int fd, std::string path, bool owned) : fd_(fd), path_(std::move(path)), owned_(owned) {}
    int fd_;
    std::string path_;
    bool owned_;
};

// Creates the file, writes the whole text and closes it. After a failed
// write the file stays, holding what was written.
void writeWholeFile(const std::string& path, std::string_view text);

}  // namespace platform
