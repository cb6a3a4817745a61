// What runs a program on the terminal: its set-up, and what each way out
// of the program does with the terminal (an end, a return to the menu that
// waits, a hand-over to the next program, a fatal error).
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/child_program.h"
#include "console/console.h"
#include "console/internal.h"
#include "console/terminal_backend.h"

namespace con {

int runTerminal(const std::function<void()>& body) {
  const char* name = program_invocation_short_name;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: needs a terminal on standard input and output\n", name);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  TerminalBackend term(stdin, stdout);
  term.start();
  if (!term.started()) {
    std::fprintf(stderr, "%s: cannot use this terminal (TERM=%s)\n", name, getenv("TERM") ? getenv("TERM") : "");
    return 2;
  }
  auto& st = detail::state();
  st.screen = Screen{};
  st.pending.clear();
  st.backend = &term;

  int status = 0;
  try {
    body();
  } catch (const ProgramEnd& e) {
    status = e.status;
    if (menuWaits()) {
      // Back to the menu that waits: the last screen stays until it draws.
      term.presentNow(st.screen);
      term.leaveToMenu();
      st.backend = nullptr;
      return status;
    }
  } catch (const ReturnToMenu&) {
    term.presentNow(st.screen);
    term.leaveToMenu();
    st.backend = nullptr;
    return 0;
  } catch (const HandOverTo& h) {
    // The last screen (a notice such as " OK ! ") is drawn before the next
    // program starts, and the alternate screen is kept for it.
    term.presentNow(st.screen);
    term.handOver();
    st.backend = nullptr;
    std::fflush(nullptr);
    char* argv[] = {const_cast<char*>(h.program.c_str()), nullptr};
    ::execv(h.path.c_str(), argv);
    int err = errno;
    term.stop();
    std::fprintf(stderr, "%s: cannot start %s: %s\n", name, h.path.c_str(), std::strerror(err));
    return 2;
  } catch (const FatalErrorReport& f) {
    term.stop();
    st.backend = nullptr;
    std::fprintf(stderr, "%s: %s\n", name, f.message.c_str());
    return 2;
  } catch (const std::exception& e) {
    term.stop();
    st.backend = nullptr;
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 2;
  }
  term.stop();
  st.backend = nullptr;
  return status;
}

}  // namespace con
