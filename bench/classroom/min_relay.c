/* The anchor of the relay benchmark: the least a relay of programs in
 * pseudo-terminals can do. It listens on a loopback port (printed as
 * "port N"); each connection names a program of BIN_DIR on its first line,
 * which then runs in a pty of 80x25. One poll() covers every pty and every
 * socket; each wake-up reads every pty that has output and writes it to its
 * socket, and every socket's keys to its pty. No framing, no screen copy.
 *   min_relay BIN_DIR WORK_DIR
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

enum { kMax = 1024 };
static struct { int sock, pty; pid_t pid; char name[64]; size_t named; } s[kMax];
static int n;

static void start(int i, const char *bin, const char *work) {
  struct winsize ws = {25, 80, 0, 0};
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", bin, s[i].name);
  pid_t pid = forkpty(&s[i].pty, NULL, NULL, &ws);
  if (pid == 0) {
    if (chdir(work) != 0) _exit(127);
    char *argv[] = {s[i].name, NULL};
    char *envp[] = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin", NULL};
    execve(path, argv, envp);
    _exit(127);
  }
  s[i].pid = pid;
  fcntl(s[i].pty, F_SETFL, fcntl(s[i].pty, F_GETFL) | O_NONBLOCK);
}

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  signal(SIGPIPE, SIG_IGN);
  int l = socket(AF_INET, SOCK_STREAM, 0);
  struct sockaddr_in a = {.sin_family = AF_INET, .sin_addr.s_addr = htonl(INADDR_LOOPBACK)};
  socklen_t len = sizeof a;
  if (bind(l, (struct sockaddr *)&a, sizeof a) || listen(l, 512) || getsockname(l, (struct sockaddr *)&a, &len))
    return 1;
  printf("port %d\n", ntohs(a.sin_port));
  fflush(stdout);
  static struct pollfd p[2 * kMax + 1];
  static char buf[16384];
  for (;;) {
    int k = 0;
    p[k++] = (struct pollfd){l, POLLIN, 0};
    for (int i = 0; i < n; i++) {
      p[k++] = (struct pollfd){s[i].sock, POLLIN, 0};
      p[k++] = (struct pollfd){s[i].pty, POLLIN, 0};
    }
    if (poll(p, k, -1) < 0) continue;
    if ((p[0].revents & POLLIN) && n < kMax) {
      int c = accept(l, NULL, NULL);
      if (c >= 0) {
        int one = 1;
        setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        s[n].sock = c;
        s[n].pty = -1;
        s[n].named = 0;
        n++;
      }
    }
    for (int i = 0, j = 1; j < k; i++, j += 2) {
      if (p[j].revents & (POLLIN | POLLHUP)) {
        ssize_t r = read(s[i].sock, buf, sizeof buf);
        if (r <= 0) {
          if (s[i].pid > 0) kill(-s[i].pid, SIGKILL);
          s[i].sock = -1;
        } else if (s[i].pty < 0) {
          for (ssize_t b = 0; b < r && s[i].named < sizeof s[i].name - 1; b++) {
            if (buf[b] == '\n') {
              s[i].name[s[i].named] = 0;
              start(i, argv[1], argv[2]);
              break;
            }
            s[i].name[s[i].named++] = buf[b];
          }
        } else {
          (void)!write(s[i].pty, buf, (size_t)r);
        }
      }
      if (s[i].pty >= 0 && (p[j + 1].revents & POLLIN)) {
        ssize_t r = read(s[i].pty, buf, sizeof buf);
        if (r > 0 && s[i].sock >= 0) (void)!write(s[i].sock, buf, (size_t)r);
      }
    }
    while (waitpid(-1, NULL, WNOHANG) > 0) {
    }
  }
}
