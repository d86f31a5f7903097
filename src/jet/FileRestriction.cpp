#include "jet/FileRestriction.h"

#include <fcntl.h>
#include <seccomp.h>

#include <cerrno>
#include <memory>

namespace jet {

namespace {

struct FilterDeleter {
    void operator()(void* filter) const { seccomp_release(filter); }
};

// Calls that change the file system whatever their arguments, or that could
// get around the restriction.
constexpr int kForbidden[] = {
    SCMP_SYS(creat),         SCMP_SYS(unlink),        SCMP_SYS(unlinkat),      SCMP_SYS(rename),
    SCMP_SYS(renameat),      SCMP_SYS(renameat2),     SCMP_SYS(mkdir),         SCMP_SYS(mkdirat),
    SCMP_SYS(rmdir),         SCMP_SYS(link),          SCMP_SYS(linkat),        SCMP_SYS(symlink),
    SCMP_SYS(symlinkat),     SCMP_SYS(truncate),      SCMP_SYS(ftruncate),     SCMP_SYS(fallocate),
    SCMP_SYS(chmod),         SCMP_SYS(fchmod),        SCMP_SYS(fchmodat),      SCMP_SYS(chown),
    SCMP_SYS(fchown),        SCMP_SYS(lchown),        SCMP_SYS(fchownat),      SCMP_SYS(utime),
    SCMP_SYS(utimes),        SCMP_SYS(utimensat),     SCMP_SYS(futimesat),     SCMP_SYS(mknod),
    SCMP_SYS(mknodat),       SCMP_SYS(setxattr),      SCMP_SYS(lsetxattr),     SCMP_SYS(fsetxattr),
    SCMP_SYS(removexattr),   SCMP_SYS(lremovexattr),  SCMP_SYS(fremovexattr),  SCMP_SYS(copy_file_range),
    SCMP_SYS(open_by_handle_at), SCMP_SYS(name_to_handle_at), SCMP_SYS(openat2),
    SCMP_SYS(io_uring_setup), SCMP_SYS(io_uring_enter), SCMP_SYS(io_uring_register),
    SCMP_SYS(process_vm_writev), SCMP_SYS(socket),   SCMP_SYS(mount),         SCMP_SYS(umount2),
};

// Open flags that write or create.
constexpr unsigned kWritingFlags[] = {O_WRONLY, O_RDWR, O_CREAT, O_TRUNC, O_APPEND};

}  // namespace

bool forbidFileChanges() {
    std::unique_ptr<void, FilterDeleter> filter(seccomp_init(SCMP_ACT_ALLOW));
    if (!filter) return false;
    const auto refuse = SCMP_ACT_ERRNO(EPERM);
    for (int call : kForbidden) {
        // A call this system does not have is simply not there to forbid.
        if (call < 0) continue;
        if (seccomp_rule_add(filter.get(), refuse, call, 0) != 0) return false;
    }
    for (unsigned flag : kWritingFlags) {
        if (seccomp_rule_add(filter.get(), refuse, SCMP_SYS(open), 1, SCMP_A1(SCMP_CMP_MASKED_EQ, flag, flag)) != 0 ||
            seccomp_rule_add(filter.get(), refuse, SCMP_SYS(openat), 1, SCMP_A2(SCMP_CMP_MASKED_EQ, flag, flag)) != 0)
            return false;
    }
    return seccomp_load(filter.get()) == 0;
}

}  // namespace jet
