// Spawning and timing the benchmarks' child processes.
#include "bench/support/child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>

// Starts programs without a shell and collects them through the wait calls. RunChild spawns
// through SpawnChild and blocks until the end; a caller of SpawnChild itself keeps the id and
// hands it to EndChild. PlayerEnv makes an environment list that either spawning function accepts.
std::string BuildDir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, (size_t)n);
  // Each pass cuts one path component: /b/bench/x becomes /b/bench, then /b.
  for (int up = 0; up < 2; up++) p = p.substr(0, p.rfind('/'));
  return p;
}

pid_t SpawnChild(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  // The argument arrays need writable char pointers, so they point into these copies, which must
  // outlive the spawn call.
  std::vector<std::string> a = args, e = env;
  std::vector<char*> argv, envp;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return r == 0 ? pid : -1;
}

int RunChild(const std::vector<std::string>& args, const std::vector<std::string>& env, double* cpuSeconds) {
  pid_t pid = SpawnChild(args, env);
  if (pid < 0) return -1;
  int status = 0;
  rusage use{};
  // A child killed by a signal also gives -1, and its time is not added.
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status)) return -1;
  *cpuSeconds += (double)use.ru_utime.tv_sec + (double)use.ru_utime.tv_usec * 1e-6 + (double)use.ru_stime.tv_sec +
                 (double)use.ru_stime.tv_usec * 1e-6;
  return WEXITSTATUS(status);
}

bool EndChild(pid_t pid, int graceMs) {
  // To kill, 0 or a negative id means a group of processes, so a failed spawn's -1 must stop here.
  if (pid <= 0) return true;
  kill(pid, SIGTERM);
  for (int waited = 0; waited < graceMs; waited += 5) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    usleep(5 * 1000);
  }
  kill(pid, SIGKILL);
  return waitpid(pid, nullptr, 0) == pid;
}

std::vector<std::string> PlayerEnv(const std::string& dir) {
  std::vector<std::string> env;
  for (char** e = environ; *e; e++) {
    // LC_ variables would override the LANG set below.
    if (strncmp(*e, "XDG_", 4) == 0 || strncmp(*e, "LANG=", 5) == 0 || strncmp(*e, "LC_", 3) == 0) continue;
    env.push_back(*e);
  }
  env.push_back("XDG_RUNTIME_DIR=" + dir + "/run");
  env.push_back("XDG_DATA_HOME=" + dir + "/data");
  env.push_back("XDG_CONFIG_HOME=" + dir + "/config");
  env.push_back("LANG=ja_JP.UTF-8");
  return env;
}
