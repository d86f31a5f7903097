#include "platform/files/FileWriter.h"

#include <fcntl.h>
#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <system_error>
#include <thread>

#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"
#include "platform/text/MessageFormat.h"
#include "platform/files/PartialFile.h"
#include "platform/automation/SysMessage.h"

namespace platform {

namespace {

// Closes `fd` on a thread of its own.
void letGoLater(int fd) {
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error&) {
        ::close(fd);
    }
}

[[noreturn]] void cannotCreate(const std::string& path, const std::string& reason) {
    throw EFCreateError(formatMessage(T("ファイル \"%s\" を作成できません。%s"), {path, reason}));
}

[[noreturn]] void cannotCreate(const std::string& path, int error) { cannotCreate(path, systemErrorText(error)); }

// The write error; a file grown to the size limit (the process's, or the
// file system's) says so.
[[noreturn]] void writeFailed(int error = 0) {
    if (error == EFBIG) throw EWriteError(T("ストリームへの書き込みエラー。ファイルサイズの上限を超えました"));
    throw EWriteError(T("ストリームへの書き込みエラー"));
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return !S_ISDIR(st.st_mode);
    // A link that names nothing (yet) is there too: writing the path
    // writes the file it names.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string systemErrorText(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may not be in the buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return trimSystemText(text != nullptr ? std::string(text) : std::string());
}

namespace {

// The mode a new file gets: everyone may read and write it, less the
// process's file mode creation mask (read without changing it).
unsigned newFileMode() {
    unsigned mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(status);
    }
    return 0666u & ~mask;
}

// The temporary file's pattern beside `target`: ".NAME.tabulon-partial-XXXXXX".
std::string partialPattern(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    // The whole name must stay within the system's 255 bytes.
    constexpr std::size_t kMostNameBytes = 200;
    if (name.size() > kMostNameBytes) name.resize(kMostNameBytes);
    return folder + "." + name + ".tabulon-partial-XXXXXX";
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string resolved(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string out(real);
    std::free(real);
    return out;
}

// The file that writing `path` writes: `path` itself, or the end of the
// chain of links it starts, which need not be there yet. Empty, with errno
// set, for a chain that does not end (ELOOP).
std::string linkTarget(const std::string& path) {
    std::string current = path;
    for (int links = 0; links < 40; ++links) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string text(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), text.data(), text.size());
        if (n < 0) return current;
        text.resize(static_cast<std::size_t>(n));
        current = !text.empty() && text.front() == '/' ? text : folderOf(current) + "/" + text;
    }
    errno = ELOOP;
    return {};
}

// "user:group", by name where the system knows them.
std::string ownerText(uid_t uid, gid_t gid) {
    char buffer[4096];
    std::string text;
    struct passwd user {}, *foundUser = nullptr;
    if (::getpwuid_r(uid, &user, buffer, sizeof buffer, &foundUser) == 0 && foundUser != nullptr)
        text = user.pw_name;
    else
        text = std::to_string(uid);
    text += ':';
    struct group group {}, *foundGroup = nullptr;
    if (::getgrgid_r(gid, &group, buffer, sizeof buffer, &foundGroup) == 0 && foundGroup != nullptr)
        text += group.gr_name;
    else
        text += std::to_string(gid);
    return text;
}

// Gives the new file the owner and group of the file it replaces, as far as
// the system lets this user (the owner only as root, or when it is this
// user; the group when this user is in it); the note of what it could not
// keep, or "".
std::string keepOwner(int fd, const struct stat& replaced, const std::string& path) {
    struct stat now {};
    const auto kept = [&] {
        return ::fstat(fd, &now) != 0 || (now.st_uid == replaced.st_uid && now.st_gid == replaced.st_gid);
    };
    if (kept() || ::fchown(fd, replaced.st_uid, replaced.st_gid) == 0) return {};
    ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    if (kept()) return {};
    return formatMessage(T("ファイル \"%s\" の所有者 %s を保てませんでした。新しいファイルの所有者は %s です"),
                         {path, ownerText(replaced.st_uid, replaced.st_gid), ownerText(now.st_uid, now.st_gid)});
}

}  // namespace

bool sameFile(const std::string& output, const std::string& database) {
    struct stat a {}, b {};
    if (::stat(output.c_str(), &a) == 0 && ::stat(database.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
        a.st_ino == b.st_ino)
        return true;
    const std::string realDatabase = resolved(database);
    return !realDatabase.empty() && resolved(output) == realDatabase;
}

void refuseDatabaseAsOutput(const std::string& output, const std::string& database) {
    if (!database.empty() && sameFile(output, database))
        throw EFCreateError(formatMessage(T("ファイル \"%s\" はデータベースです。データベースには書き込みません"), {output}));
}

OutputFile OutputFile::create(const std::string& path) {
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        cannotCreate(path, EACCES);
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or pipe is written directly; a folder fails here with
        // the system's error. Opened without waiting, so that a pipe that
        // no program reads fails at once, then written with waiting.
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 && errno == ENXIO && S_ISFIFO(st.st_mode))
            cannotCreate(path, T("パイプを読んでいるプログラムがありません"));
        if (fd < 0) cannotCreate(path, errno);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return OutputFile(fd, path, std::string(), true);
    }
    // A link is followed, also one that names no file yet: the file it
    // names is the one written, and the link stays.
    std::string target = linkTarget(path);
    if (target.empty()) cannotCreate(path, errno);
    std::string partial = partialPattern(target);
    // Signals wait until the handler that removes the new file knows it, so
    // that an interrupt right after its creation does not leave it behind:
    // held on this thread, and waited for by a handler on another.
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    partialFileCreating(true);
    const int fd = ::mkostemp(partial.data(), O_CLOEXEC);
    const int error = errno;
    if (fd >= 0) setPartialFile(partial.c_str());
    partialFileCreating(false);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0) cannotCreate(path, error);
    OutputFile file(fd, path, std::move(partial), true);
    // The replaced file's owner and group, then its mode (a change of owner
    // clears the set-user and set-group bits).
    if (exists) file.ownerNote_ = keepOwner(fd, st, path);
    ::fchmod(fd, exists ? (st.st_mode & 07777) : newFileMode());
    file.target_ = std::move(target);
    return file;
}

OutputFile OutputFile::standardOutput() { return OutputFile(STDOUT_FILENO, std::string(), std::string(), false); }

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(other.fd_),
      path_(std::move(other.path_)),
      partial_(std::move(other.partial_)),
      target_(std::move(other.target_)),
      ownerNote_(std::move(other.ownerNote_)),
      owned_(other.owned_),
      written_(other.written_),
      startedTo_(other.startedTo_) {
    other.fd_ = -1;
    other.partial_.clear();
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::write(std::string_view bytes) {
    // A write that takes only part of the bytes is continued; one that takes
    // nothing, or fails, is the write error.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) writeFailed(n < 0 ? errno : 0);
        done += static_cast<std::size_t>(n);
    }
    // The disk is set to work on the temporary file's bytes as they come,
    // so that the wait for all of them before the rename is short. Only a
    // start: a failure shows at that wait.
    written_ += bytes.size();
    if (!partial_.empty() && written_ - startedTo_ >= kWritebackStep) {
        ::sync_file_range(fd_, static_cast<off_t>(startedTo_), static_cast<off_t>(written_ - startedTo_),
                          SYNC_FILE_RANGE_WRITE);
        startedTo_ = written_;
    }
}

void OutputFile::close() {
    if (partial_.empty()) {
        const int fd = fd_;
        fd_ = -1;
        if (owned_ && fd >= 0 && ::close(fd) != 0) writeFailed();
        return;
    }
    // Every byte is on the disk before the file takes the destination's
    // name; a failure on the way leaves the destination as it was.
    const int fd = fd_;
    fd_ = -1;
    const bool written = ::fsync(fd) == 0;
    // The file replaced is held open across the rename, so that the system
    // frees its blocks (some 30 ms for 150 MB) only when it is let go, on a
    // thread of its own, not here.
    const int replaced = written ? ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (::close(fd) != 0 || !written || ::rename(partial_.c_str(), target_.c_str()) != 0) {
        if (replaced >= 0) ::close(replaced);
        discard();
        writeFailed();
    }
    if (replaced >= 0) letGoLater(replaced);
    partial_.clear();
    setPartialFile(nullptr);
    // The new name itself is made lasting too.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void OutputFile::discard() noexcept {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
    if (!partial_.empty()) {
        ::unlink(partial_.c_str());
        partial_.clear();
        setPartialFile(nullptr);
    }
}

}  // namespace platform
