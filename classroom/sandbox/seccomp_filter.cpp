#include "classroom/sandbox/seccomp_filter.h"

#include <fcntl.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace classroom {

namespace {

// Under AddressSanitizer the leak checker stops the program's threads with
// ptrace at its end; that build lets the program trace itself.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakCheckerTraces = true;
#else
constexpr bool kLeakCheckerTraces = false;
#endif

// Refused with EPERM. Names this libseccomp does not know are left out.
const char* const kRefused[] = {
    // other processes and the kernel's secrets
    "ptrace", "process_vm_readv", "process_vm_writev", "kcmp", "keyctl", "add_key", "request_key", "bpf",
    "perf_event_open", "userfaultfd", "syslog", "lookup_dcookie",
    // the file systems' layout
    "mount", "umount2", "pivot_root", "chroot", "fsopen", "fsconfig", "fsmount", "fspick", "move_mount",
    "open_tree", "mount_setattr", "open_by_handle_at", "name_to_handle_at", "quotactl", "swapon", "swapoff",
    // namespaces
    "unshare", "setns",
    // the kernel itself and the machine
    "kexec_load", "kexec_file_load", "init_module", "finit_module", "delete_module", "reboot", "acct",
    "settimeofday", "clock_settime", "clock_adjtime", "adjtimex", "sethostname", "setdomainname", "iopl", "ioperm",
    "personality", "uselib", "vm86", "vm86old", "nfsservctl",
    // a second way into the kernel that this filter cannot see into
    "io_uring_setup", "io_uring_enter", "io_uring_register",
};

// clone's flags that would make a namespace.
const unsigned long kNamespaceFlags[] = {CLONE_NEWNS,  CLONE_NEWUTS, CLONE_NEWIPC,   CLONE_NEWUSER,
                                         CLONE_NEWPID, CLONE_NEWNET, CLONE_NEWCGROUP, CLONE_NEWTIME};

struct FilterDeleter {
  void operator()(void* ctx) const { seccomp_release(ctx); }
};

}  // namespace

std::string seccompProgram(std::string& error) {
  std::unique_ptr<void, FilterDeleter> ctx(seccomp_init(SCMP_ACT_ALLOW));
  if (!ctx) {
    error = "libseccomp cannot make a filter";
    return "";
  }
  auto fail = [&error](const char* what, int rc) {
    error = std::string(what) + ": " + std::strerror(-rc);
    return std::string();
  };
  for (const char* name : kRefused) {
    if (kLeakCheckerTraces && std::strcmp(name, "ptrace") == 0) continue;
    int nr = seccomp_syscall_resolve_name(name);
    if (nr == __NR_SCMP_ERROR) continue;
    if (int rc = seccomp_rule_add(ctx.get(), SCMP_ACT_ERRNO(EPERM), nr, 0); rc != 0)
      return fail(name, rc);
  }
  for (unsigned long flag : kNamespaceFlags)
    if (int rc = seccomp_rule_add(ctx.get(), SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                                  SCMP_A0_64(SCMP_CMP_MASKED_EQ, flag, flag));
        rc != 0)
      return fail("clone", rc);
  // clone3 keeps its flags in memory, where a filter cannot look: the C
  // library falls back to clone when it is missing.
  if (int rc = seccomp_rule_add(ctx.get(), SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3), 0); rc != 0)
    return fail("clone3", rc);

  int fd = ::memfd_create("seccomp", MFD_CLOEXEC);
  if (fd < 0) {
    error = std::string("no memory file: ") + std::strerror(errno);
    return "";
  }
  std::string program;
  if (int rc = seccomp_export_bpf(ctx.get(), fd); rc != 0) {
    ::close(fd);
    return fail("cannot compile the filter", rc);
  }
  char buf[4096];
  ssize_t n = 0;
  ::lseek(fd, 0, SEEK_SET);
  while ((n = ::read(fd, buf, sizeof buf)) > 0) program.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  if (program.empty()) error = "the compiled filter is empty";
  return program;
}

int seccompDescriptor(const std::string& program) {
  int fd = ::memfd_create("seccomp", 0);
  if (fd < 0) return -1;
  std::size_t done = 0;
  while (done < program.size()) {
    ssize_t n = ::write(fd, program.data() + done, program.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int e = errno;
      ::close(fd);
      errno = e;
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

}  // namespace classroom
