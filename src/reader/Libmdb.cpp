#include "reader/Libmdb.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace reader::libmdb {

namespace {
std::mutex g_environmentMutex;
}

void fixOptionsForThisThread() {
    thread_local bool fixed = false;
    if (fixed) return;
    std::lock_guard lock(g_environmentMutex);
    // libmdb splits the variable's text in place while it parses it; hide it
    // for the one call that reads it, then put back what the user had.
    std::optional<std::string> saved;
    if (const char* value = std::getenv("MDBOPTS")) saved = value;
    if (saved) unsetenv("MDBOPTS");
    mdb_get_option(0);
    if (saved) setenv("MDBOPTS", saved->c_str(), 1);
    fixed = true;
}

void fixTextConversion(MdbHandle* mdb, const std::string& storedCharset) {
    mdb_iconv_close(mdb);
    mdb->iconv_in = iconv_open("UTF-8", storedCharset.c_str());
    mdb->iconv_out = iconv_open(storedCharset.c_str(), "UTF-8");
}

QuietStderr::QuietStderr() {
    // Opened once, and kept: the reader process may open nothing for
    // writing once it has started reading.
    static const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    if (saved_ >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
}

QuietStderr::~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
}

}  // namespace reader::libmdb
