#pragma once
// Writing files with the program's errors:
// "ファイル "%s" を作成できません。%s" when a file cannot be created, and
// "ストリームへの書き込みエラー" when not every byte could be written.

#include <string>
#include <string_view>

namespace platform {

// Whether a file (not a folder) is at the path; a path whose attributes
// cannot be read counts as no file, except a symbolic link that names
// nothing (writing the path would create the file it names).
bool fileExists(const std::string& path);

// The C library's text for an error number in the locale's language, less
// trailing characters 0 to 32 and full stops.
std::string systemErrorText(int error);

// Whether `output` names the database file at `database`: the same file
// (device and inode), or the same path once links are resolved.
bool sameFile(const std::string& output, const std::string& database);

// Raises "ファイル "%s" はデータベースです。データベースには書き込みません"
// when `output` names the database file at `database`.
void refuseDatabaseAsOutput(const std::string& output, const std::string& database);

// An output file being written. A regular file (or a path where none is
// yet) is never written in place: the bytes go to a new file beside it,
// ".NAME.tabulon-partial-XXXXXX", which takes the destination's place (with
// the mode, and as far as the system allows the owner and group, the
// destination had) only when close() has written and synced every byte;
// until then the destination is untouched, and a file that is not closed is
// removed. A symbolic link is followed, also one that names no file yet:
// the file it names is written and the link stays. A device or pipe
// (standard output, /dev/full) is written directly; a pipe that no program
// reads fails at once.
class OutputFile {
public:
    // Opens the file to write. A file without any write permission bit is
    // read-only and is refused, also for a user whom the system would let
    // write it.
    static OutputFile create(const std::string& path);
    // The process's standard output.
    static OutputFile standardOutput();

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    ~OutputFile();  // discards a file that was not closed

    // Writes all of `bytes`, or raises the write error.
    void write(std::string_view bytes);
    // Completes the file: syncs it and puts it in the destination's place.
    // A failure is a write error, and the destination stays as it was.
    void close();
    // Gives up a file that is not complete: the temporary file is removed
    // and the destination stays as it was.
    void discard() noexcept;
    const std::string& path() const { return path_; }
    // The temporary file being written (empty when writing directly).
    const std::string& partialPath() const { return partial_; }
    // What the new file could not keep of the replaced one's owner and
    // group (a user replacing another user's file): a note for the user,
    // or "" when it kept both or replaces nothing.
    const std::string& ownerNote() const { return ownerNote_; }

private:
    OutputFile(int fd, std::string path, std::string partial, bool owned)
        : fd_(fd), path_(std::move(path)), partial_(std::move(partial)), owned_(owned) {}
    int fd_;
    std::string path_;     // the destination as named
    std::string partial_;  // the temporary file, when replacing
    std::string target_;   // the file the temporary one replaces (links resolved)
    std::string ownerNote_;
    bool owned_;
    // Bytes written, and how far the disk was set to work on them.
    static constexpr std::size_t kWritebackStep = std::size_t{8} << 20;
    std::size_t written_ = 0;
    std::size_t startedTo_ = 0;
};

}  // namespace platform
