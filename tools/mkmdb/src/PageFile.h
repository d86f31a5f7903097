#pragma once
// The output file as numbered pages: numbers are handed out in order and the
// pages may be written in any order.

#include "Format.h"

#include <cstdint>
#include <string>

namespace mkmdb {

class PageFile {
public:
    explicit PageFile(const std::string& path);
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    std::uint32_t allocate();
    std::uint32_t pageCount() const { return next_; }
    void write(std::uint32_t page, const std::uint8_t* bytes);
    // Checks that every page handed out was written, and closes the file.
    void close();

private:
    std::string path_;
    int fd_ = -1;
    std::uint32_t next_ = 0;
    std::uint32_t written_ = 0;
};

}  // namespace mkmdb
