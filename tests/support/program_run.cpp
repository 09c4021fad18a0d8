// Runs the built programs; see program_run.h.
#include "tests/support/program_run.h"

#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

extern char** environ;

std::string ProgramBinary(const char* name) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  std::string p(buf);
  for (int up = 0; up < 2; up++) p = p.substr(0, p.rfind('/'));
  p += std::string("/") + name;
  return access(p.c_str(), X_OK) == 0 ? p : "";
}

int RunProgram(const std::string& binary, const std::string& gameDir, const std::vector<std::string>& args,
               int timeoutMs) {
  std::vector<std::string> all{binary, "--headless", "--game-dir", gameDir};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : all) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, binary.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  for (int waited = 0;; waited += 10) {
    int status;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (waited > timeoutMs) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(10000);
  }
}
