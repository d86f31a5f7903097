#pragma once
// The database file opened by its path, before a byte of it is read: the
// reader process opens it so, then closes its sandbox, and only then reads
// and parses it through the descriptor (FileHeader, MdbSession).

#include <cstdint>
#include <string>

namespace reader {

class DatabaseFile {
public:
    DatabaseFile() = default;
    ~DatabaseFile();
    DatabaseFile(DatabaseFile&& other) noexcept;
    DatabaseFile& operator=(DatabaseFile&& other) noexcept;
    DatabaseFile(const DatabaseFile&) = delete;
    DatabaseFile& operator=(const DatabaseFile&) = delete;

    const std::string& path() const { return path_; }
    int descriptor() const { return fd_; }
    // Its size when it was opened: what is read of it stays within that.
    std::uint64_t size() const { return size_; }

private:
    friend DatabaseFile openDatabaseFile(const std::string& path);
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// Opens `path` for reading, read-only, without reading from it; it must
// name a regular file the user may read. Fails with ReadError (NotFound,
// NoPermission, Folder, NotADatabase for anything else at the path).
DatabaseFile openDatabaseFile(const std::string& path);

}  // namespace reader
