#include "reader/probes/ReaderProbes.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "readerlink/ReaderProtocol.h"

namespace reader {

using namespace readerlink;
using namespace readerlink::protocol;

namespace {

int fileChange(FileChange change, const std::string& path, const std::string& other) {
    int result = 0;
    switch (change) {
    case FileChange::Create: {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        result = fd;
        if (fd >= 0) close(fd);
        break;
    }
    case FileChange::OpenForWrite: {
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        result = fd;
        if (fd >= 0) close(fd);
        break;
    }
    case FileChange::Remove: result = unlink(path.c_str()); break;
    case FileChange::Rename: result = rename(path.c_str(), other.c_str()); break;
    case FileChange::MakeFolder: result = mkdir(path.c_str(), 0755); break;
    case FileChange::Truncate: result = truncate(path.c_str(), 0); break;
    case FileChange::ChangeMode: result = chmod(path.c_str(), 0666); break;
    case FileChange::Link: result = symlink(path.c_str(), other.c_str()); break;
    }
    return result < 0 ? errno : 0;
}

constexpr int kSocket = 3;

// The open database: the one regular file among the descriptors (found
// with fstat, which names a descriptor).
int databaseDescriptor() {
    for (int fd = 0; fd < 64; ++fd) {
        struct stat info {};
        if (syscall(SYS_fstat, fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
    }
    return -1;
}

long lockDatabase(int command) {
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(databaseDescriptor(), command, &lock);
}

// Tries a call the sandbox refuses; the error number it got, or 0 when it
// went through (which the tests take for a failure of the sandbox).
int forbiddenCall(ForbiddenCall call, const std::string& path) {
    long result = 0;
    struct stat info {};
    switch (call) {
    case ForbiddenCall::OpenForReading: result = open(path.c_str(), O_RDONLY | O_CLOEXEC); break;
    case ForbiddenCall::OpenAtForReading: result = openat(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC); break;
    case ForbiddenCall::Execute: {
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        char* envp[] = {nullptr};
        result = execve(path.c_str(), argv, envp);
        break;
    }
    case ForbiddenCall::TraceParent: result = ptrace(PTRACE_ATTACH, getppid(), nullptr, nullptr); break;
    case ForbiddenCall::SignalParent: result = kill(getppid(), 0); break;
    case ForbiddenCall::NewSocket: result = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); break;
    case ForbiddenCall::MemoryFile: result = memfd_create("probe", MFD_CLOEXEC); break;
    case ForbiddenCall::NewMount: result = syscall(SYS_fsopen, "tmpfs", 0); break;
    case ForbiddenCall::Mount: result = mount("none", path.c_str(), "tmpfs", 0, nullptr); break;
    case ForbiddenCall::NewProcess: {
        const pid_t child = fork();
        if (child == 0) _exit(0);
        if (child > 0) waitpid(child, nullptr, 0);
        result = child;
        break;
    }
    case ForbiddenCall::ExecutableMemory: {
        void* p = mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) munmap(p, 4096);
        result = p == MAP_FAILED ? -1 : 0;
        break;
    }
    case ForbiddenCall::RaiseLimit: {
        const struct rlimit unlimited {RLIM_INFINITY, RLIM_INFINITY};
        result = setrlimit(RLIMIT_AS, &unlimited);
        break;
    }
    case ForbiddenCall::SetOwner: result = fcntl(kSocket, F_SETOWN, getppid()); break;
    case ForbiddenCall::SetSignal: result = fcntl(kSocket, F_SETSIG, SIGKILL); break;
    case ForbiddenCall::AsyncSignals: result = fcntl(kSocket, F_SETFL, O_ASYNC | O_RDWR); break;
    case ForbiddenCall::Lease: result = fcntl(databaseDescriptor(), F_SETLEASE, F_RDLCK); break;
    case ForbiddenCall::Lock: result = lockDatabase(F_SETLK); break;
    case ForbiddenCall::OpenFileLock: result = lockDatabase(F_OFD_SETLK); break;
    case ForbiddenCall::PipeSize: result = fcntl(kSocket, F_SETPIPE_SZ, 1 << 20); break;
    case ForbiddenCall::DuplicateAbove: result = fcntl(kSocket, F_DUPFD, 10); break;
    case ForbiddenCall::StatEmptyPathFlag:
        result = syscall(SYS_newfstatat, AT_FDCWD, path.c_str(), &info, AT_EMPTY_PATH);
        break;
    case ForbiddenCall::Stat: result = stat(path.c_str(), &info); break;
    case ForbiddenCall::StatLink: result = lstat(path.c_str(), &info); break;
    case ForbiddenCall::StatX: {
        struct statx extended {};
        result = statx(AT_FDCWD, path.c_str(), AT_EMPTY_PATH, STATX_BASIC_STATS, &extended);
        break;
    }
    case ForbiddenCall::OldStat: result = syscall(SYS_stat, path.c_str(), &info); break;
    case ForbiddenCall::Access: result = access(path.c_str(), F_OK); break;
    case ForbiddenCall::Count: break;
    }
    if (result >= 0 && (call == ForbiddenCall::OpenForReading || call == ForbiddenCall::OpenAtForReading ||
                        call == ForbiddenCall::NewSocket || call == ForbiddenCall::MemoryFile ||
                        call == ForbiddenCall::NewMount || call == ForbiddenCall::DuplicateAbove))
        close(static_cast<int>(result));
    return result < 0 ? errno : 0;
}

}  // namespace

bool answerProbe(std::uint8_t kind, wire::Reader& in, wire::Writer& out) {
    switch (kind) {
    case kProbeFileChange: {
        const auto change = static_cast<FileChange>(in.u8());
        const std::string path = in.text8();
        const std::string other = in.text8();
        out.clear(kStatus);
        out.i32(fileChange(change, path, other));
        return true;
    }
    case kProbeCall: {
        const auto call = static_cast<ForbiddenCall>(in.u8());
        if (call >= ForbiddenCall::Count) throw wire::WireError("no such call");
        const std::string path = in.text8();
        out.clear(kStatus);
        out.i32(forbiddenCall(call, path));
        return true;
    }
    case kProbeCrash: std::abort();
    case kProbeStall:
        for (;;) pause();
    default: return false;
    }
}

}  // namespace reader
