// The sandbox's system-call filter, loaded into a child of the test: what
// a container refuses answers EPERM, whatever the arguments; what a program
// of the suite does (its own processes, its files) still works.
#include "classroom/sandbox/seccomp_filter.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

namespace classroom {
namespace {

struct Call {
  const char* name;
  long nr;
  long args[3];
  int expected;  // the errno the filter answers
};

// Arguments with which the kernel itself would fail some other way (or
// harmlessly succeed), so that only the filter answers EPERM.
const Call kRefused[] = {
#if !defined(__SANITIZE_ADDRESS__)
    {"ptrace", SYS_ptrace, {0x7fffffff, 0, 0}, EPERM},
#endif
    {"keyctl", SYS_keyctl, {-1, 0, 0}, EPERM},
    {"add_key", SYS_add_key, {0, 0, 0}, EPERM},
    {"bpf", SYS_bpf, {-1, 0, 0}, EPERM},
    {"perf_event_open", SYS_perf_event_open, {0, 0, -1}, EPERM},
    {"mount", SYS_mount, {0, 0, 0}, EPERM},
    {"umount2", SYS_umount2, {reinterpret_cast<long>("/no/such/mount"), 0, 0}, EPERM},
    {"unshare", SYS_unshare, {CLONE_NEWUSER, 0, 0}, EPERM},
    {"setns", SYS_setns, {-1, 0, 0}, EPERM},
    {"userfaultfd", SYS_userfaultfd, {-1, 0, 0}, EPERM},
    {"kexec_load", SYS_kexec_load, {0, 0, 0}, EPERM},
    {"init_module", SYS_init_module, {0, 0, 0}, EPERM},
    {"finit_module", SYS_finit_module, {-1, 0, 0}, EPERM},
    {"pivot_root", SYS_pivot_root, {0, 0, 0}, EPERM},
    {"open_tree", SYS_open_tree, {-1, 0, 0}, EPERM},
    {"io_uring_setup", SYS_io_uring_setup, {0, 0, 0}, EPERM},
    {"clone with a new user namespace", SYS_clone, {CLONE_NEWUSER | SIGCHLD, 0, 0}, EPERM},
    {"clone with a new network", SYS_clone, {CLONE_NEWNET | SIGCHLD, 0, 0}, EPERM},
    {"clone3 (whose flags no filter can see)", SYS_clone3, {0, 0, 0}, ENOSYS},
};

TEST(SeccompFilter, RefusesWhatAContainerRefusesAndLetsAProgramRun) {
  std::string error;
  const std::string program = seccompProgram(error);
  ASSERT_FALSE(program.empty()) << error;
  ASSERT_EQ(program.size() % sizeof(sock_filter), 0u);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    sock_fprog prog{static_cast<unsigned short>(program.size() / sizeof(sock_filter)),
                    reinterpret_cast<sock_filter*>(const_cast<char*>(program.data()))};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) != 0) {
      (void)!::write(report[1], "cannot load\n", 12);
      _exit(1);
    }
    std::string wrong;
    for (const Call& c : kRefused) {
      errno = 0;
      long r = ::syscall(c.nr, c.args[0], c.args[1], c.args[2], 0, 0, 0);
      if (r == 0 && (c.nr == SYS_clone)) _exit(0);  // a child it should never have made
      if (r != -1 || errno != c.expected)
        wrong += std::string(c.name) + ": " + std::to_string(r) + " errno " + std::to_string(errno) + "\n";
    }
    // What a program does still works: processes of its own, files.
    pid_t grandchild = ::fork();
    if (grandchild == 0) _exit(7);
    int status = 0;
    if (grandchild < 0 || ::waitpid(grandchild, &status, 0) != grandchild || WEXITSTATUS(status) != 7)
      wrong += "fork does not work\n";
    if (::getpid() <= 0 || ::access("/", R_OK) != 0) wrong += "plain calls do not work\n";
    (void)!::write(report[1], wrong.data(), wrong.size());
    _exit(0);
  }
  ::close(report[1]);
  std::string wrong;
  char buf[1024];
  for (ssize_t n; (n = ::read(report[0], buf, sizeof buf)) > 0;) wrong.append(buf, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(wrong, "");
}

}  // namespace
}  // namespace classroom
