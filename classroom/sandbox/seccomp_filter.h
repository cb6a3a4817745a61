// The system-call filter of a session's program: what a container refuses
// (tracing, the kernel's keyring, BPF, performance counters, mounts, new
// namespaces, kernel modules ...) answers EPERM; everything else is allowed.
#pragma once

#include <string>

namespace classroom {

// The filter compiled for this machine's architecture, as bubblewrap's
// --seccomp reads it; "" with `error` set when libseccomp cannot make it.
// A call of another architecture's ABI (a 32-bit one) ends the process.
std::string seccompProgram(std::string& error);

// A descriptor (not closed on exec, positioned at its start) from which
// bubblewrap reads `program`; -1 with errno set when none can be made.
int seccompDescriptor(const std::string& program);

}  // namespace classroom
