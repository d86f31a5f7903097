#include "reader/ReaderSandbox.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <linux/landlock.h>
#include <seccomp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <vector>

namespace reader {

namespace {

struct FilterDeleter {
    void operator()(void* filter) const { seccomp_release(filter); }
};

// What the reader needs, whatever the arguments: reading and seeking on the
// descriptors it has, its socket, memory without execution, waiting, time,
// signals to itself (abort), ending. Of the calls that tell about a file,
// fstat alone: it names a descriptor, never a path. (The C library's fstat
// makes newfstatat with an empty path, which a filter cannot tell from any
// other path, since it sees the path's address and not its text; that call
// is refused, and nothing the reader does inside needs it.)
constexpr int kAllowed[] = {
    SCMP_SYS(read),            SCMP_SYS(pread64),         SCMP_SYS(readv),           SCMP_SYS(preadv),
    SCMP_SYS(preadv2),         SCMP_SYS(lseek),           SCMP_SYS(fstat),           SCMP_SYS(write),
    SCMP_SYS(writev),          SCMP_SYS(sendto),          SCMP_SYS(sendmsg),         SCMP_SYS(recvfrom),
    SCMP_SYS(recvmsg),         SCMP_SYS(poll),            SCMP_SYS(ppoll),           SCMP_SYS(close),
    SCMP_SYS(dup),             SCMP_SYS(dup2),            SCMP_SYS(dup3),            SCMP_SYS(munmap),
    SCMP_SYS(mremap),          SCMP_SYS(brk),             SCMP_SYS(madvise),         SCMP_SYS(futex),
    SCMP_SYS(sched_yield),     SCMP_SYS(nanosleep),       SCMP_SYS(clock_nanosleep), SCMP_SYS(clock_gettime),
    SCMP_SYS(gettimeofday),    SCMP_SYS(pause),           SCMP_SYS(restart_syscall), SCMP_SYS(rt_sigreturn),
    SCMP_SYS(rt_sigprocmask),  SCMP_SYS(rt_sigaction),    SCMP_SYS(getpid),          SCMP_SYS(gettid),
    SCMP_SYS(getppid),         SCMP_SYS(getrandom),       SCMP_SYS(exit),            SCMP_SYS(exit_group),
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers of the test build check whether memory is readable by
    // writing it to a pipe (the undefined-behaviour checks of virtual calls
    // do so in normal operation), and look at the signal stack before an
    // exception is thrown.
    SCMP_SYS(pipe2), SCMP_SYS(sigaltstack),
#endif
};

// The commands of fcntl it may use: reading a descriptor's flags. None that
// hands signals to another process (F_SETOWN, F_SETSIG, O_ASYNC through
// F_SETFL), takes a lease or a lock that others would wait for, or changes
// a pipe or a file.
constexpr int kAllowedFcntl[] = {F_GETFD, F_GETFL};

void setLimit(int resource, rlim_t value, bool& ok) {
    const struct rlimit limit {value, value};
    if (setrlimit(resource, &limit) != 0) ok = false;
}

// The highest descriptor below 1024 open now: where the limit allows that
// many, one poll over all of them (a closed one is marked invalid) instead
// of a call for each.
int highestDescriptor() {
    constexpr int kRange = 1024;
    struct rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= rlim_t(kRange)) {
        std::array<pollfd, kRange> fds{};
        for (int fd = 0; fd < kRange; ++fd) fds[std::size_t(fd)].fd = fd;
        if (poll(fds.data(), nfds_t(kRange), 0) >= 0) {
            int highest = -1;
            for (int fd = 0; fd < kRange; ++fd)
                if (!(fds[std::size_t(fd)].revents & POLLNVAL)) highest = fd;
            return highest;
        }
    }
    int highest = -1;
    for (int fd = 0; fd < kRange; ++fd)
        if (fcntl(fd, F_GETFD) >= 0) highest = fd;
    return highest;
}

// A Landlock domain that handles every file access it knows and grants
// none (the database file is open already, and what is open stays
// readable). Fails soft: a kernel without Landlock leaves it out.
void forbidFileAccessWithLandlock() {
#ifdef SYS_landlock_create_ruleset
    const long abi = syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi < 1) return;
    struct landlock_ruleset_attr attr {};
    attr.handled_access_fs = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;  // the rights of the first version
    if (abi >= 2) attr.handled_access_fs |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) attr.handled_access_fs |= 1ULL << 14;  // truncating
    const long ruleset = syscall(SYS_landlock_create_ruleset, &attr, sizeof attr, 0);
    if (ruleset < 0) return;
    syscall(SYS_landlock_restrict_self, ruleset, 0);
    close(static_cast<int>(ruleset));
#endif
}

// The filter's program as the kernel takes it, made once (see
// prepareReaderSandbox).
std::vector<sock_filter> g_program;

// libseccomp's filter: the calls above, for this process.
std::unique_ptr<void, FilterDeleter> makeFilter() {
    std::unique_ptr<void, FilterDeleter> filter(seccomp_init(SCMP_ACT_ERRNO(EPERM)));
    if (!filter) return nullptr;
    // A call made through another architecture's numbering (x32, i386) ends
    // the process: the allow list is written for this one.
    if (seccomp_attr_set(filter.get(), SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) != 0) return nullptr;
    for (int call : kAllowed) {
        if (call < 0) continue;
        if (seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, call, 0) != 0) return nullptr;
    }
    // (The comparisons are written out: the library's macros leave the
    // second operand unset.)
    for (int command : kAllowedFcntl) {
        const scmp_arg_cmp is{1, SCMP_CMP_EQ, static_cast<scmp_datum_t>(command), 0};
        if (seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(fcntl), 1, is) != 0) return nullptr;
    }
    // The first argument equal to this process.
    const scmp_arg_cmp self{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(getpid()), 0};
    // Memory that is never executable.
    const int rules = seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1,
                                       SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) |
                      seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1,
                                       SCMP_A2(SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)) |
                      // Signals to itself only (abort raises SIGABRT).
                      seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(kill), 1, self) |
                      seccomp_rule_add(filter.get(), SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, self);
    if (rules != 0) return nullptr;
    return filter;
}

}  // namespace

bool prepareReaderSandbox() {
    if (!g_program.empty()) return true;
    const std::unique_ptr<void, FilterDeleter> filter = makeFilter();
    if (!filter) return false;
    // libseccomp writes the program to a descriptor: a pipe, read back
    // whole once written (a filter of this size fits a pipe's buffer).
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) return false;
    const int exported = seccomp_export_bpf(filter.get(), pipe[1]);
    close(pipe[1]);
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    for (ssize_t n; exported == 0 && (n = read(pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(pipe[0]);
    if (exported != 0 || bytes.empty() || bytes.size() % sizeof(sock_filter) != 0) return false;
    g_program.resize(bytes.size() / sizeof(sock_filter));
    std::memcpy(g_program.data(), bytes.data(), bytes.size());
    return true;
}

bool enterReaderSandbox() {
    if (!prepareReaderSandbox()) return false;
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0 || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    bool ok = true;
#ifndef __SANITIZE_ADDRESS__
    setLimit(RLIMIT_AS, kReaderAddressSpace, ok);
#endif
    setLimit(RLIMIT_FSIZE, 0, ok);
    setLimit(RLIMIT_CORE, 0, ok);
    // Room for a few more descriptors: libmdb's warnings are silenced by a
    // duplicate of standard error while it reads a table (and the test
    // build's sanitizers make a pipe).
    setLimit(RLIMIT_NOFILE, static_cast<rlim_t>(highestDescriptor() + 4), ok);
    if (!ok) return false;
    forbidFileAccessWithLandlock();
    // As libseccomp's own loading does, with no-new-privileges set above.
    const sock_fprog program{static_cast<unsigned short>(g_program.size()), g_program.data()};
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

}  // namespace reader
