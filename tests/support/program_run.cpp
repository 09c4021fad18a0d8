// Runs the built programs; see program_run.h.
#include "tests/support/program_run.h"

#include "tests/support/temp_folder.h"

#include <limits.h>
#include <string.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Starts built programs with an adjusted copy of this environment, waits for them within a time
// limit and collects exit status and output. Run serves the headless helpers and blocks until the
// end. Plain runs are split: StartProgramPlain fills a ProgramRun, and FinishProgram reaps the
// child, reads its output and removes its runtime folder; KillProgram ends through it too. Output
// is caught in unlinked temporary files instead of pipes, so a program never blocks on a full pipe
// while the test is not reading.
extern char** environ;

// Changes the test process itself, so programs started later inherit it. LC_ALL and LC_MESSAGES
// outrank LANG and would hide it if left set.
void UseJapaneseLocale() {
  setenv("LANG", "ja_JP.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
}

std::string ConfigFileText(const std::string (&entry)[20], const char* lineEnd) {
  static const int order[19] = {1, 2, 3, 4, 5, 6, 7, 8, 18, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19};
  std::string text;
  for (int id : order) text += entry[id] + lineEnd;
  return text;
}

std::string ProgramBinary(const char* name) {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  buf[n] = 0;
  std::string p(buf);
  // Drops the file name, then its folder: /b/tests/run becomes /b, and the program is looked for
  // as /b/navre.
  for (int up = 0; up < 2; up++) p = p.substr(0, p.rfind('/'));
  p += std::string("/") + name;
  return access(p.c_str(), X_OK) == 0 ? p : "";
}

// Spawns the program with its stderr into `errFd` (inherited when -1).
static int Run(const std::string& binary, const std::string& gameDir, const std::vector<std::string>& args,
               int timeoutMs, int errFd) {
  std::vector<std::string> all{binary, "--headless", "--game-dir", gameDir};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // Taken only once `all` is complete, since growing the vector would move the strings and leave
  // these pointers dangling.
  for (std::string& s : all) argv.push_back(s.data());
  argv.push_back(nullptr);
  // Each run keeps its single-instance lock in a runtime folder of its own:
  // programs that tests start side by side, whatever folders the tests
  // share, never take each other for a second instance.
  std::string runtime = MakeTempFolder("tarvi-run");
  if (runtime.empty()) return -1;
  std::vector<std::string> envText;
  for (char** e = environ; *e; e++)
    if (strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0) envText.push_back(*e);
  envText.push_back(std::string("XDG_RUNTIME_DIR=") + runtime);
  std::vector<char*> env;
  for (std::string& s : envText) env.push_back(s.data());
  env.push_back(nullptr);
  int result = -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  pid_t pid;
  int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned == 0) {
    // Counts the 10 ms sleeps, not a clock, so the real wait is somewhat longer than timeoutMs.
    for (int waited = 0;; waited += 10) {
      int status;
      pid_t r = waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (waited > timeoutMs) {
        kill(pid, SIGKILL);
        // Reaps the killed child; `result` stays -1. The runtime folder is removed only after
        // this, when the program can no longer use it.
        waitpid(pid, &status, 0);
        break;
      }
      usleep(10000);
    }
  }
  RemoveTemp(runtime);
  return result;
}

int RunProgram(const std::string& binary, const std::string& gameDir, const std::vector<std::string>& args,
               int timeoutMs) {
  return Run(binary, gameDir, args, timeoutMs, -1);
}

int RunProgramCapture(const std::string& binary, const std::string& gameDir, const std::vector<std::string>& args,
                      std::string* err, int timeoutMs) {
  err->clear();
  int fd;
  std::string path = MakeTempFile("tarvi-stderr", &fd);
  if (fd < 0) return -1;
  // The open descriptor keeps the file alive without its name, so nothing is left behind even if
  // the test dies.
  unlink(path.c_str());
  int code = Run(binary, gameDir, args, timeoutMs, fd);
  // The child's standard error shares this descriptor's file offset, which now stands at the end
  // of the output; without the rewind the read would find nothing.
  lseek(fd, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) err->append(buf, (size_t)n);
  close(fd);
  return code;
}

// Also closes `fd`, so the caller has to forget it afterwards.
static std::string ReadBack(int fd) {
  std::string text;
  lseek(fd, 0, SEEK_SET);
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) text.append(buf, (size_t)n);
  close(fd);
  return text;
}

ProgramRun StartProgramPlain(const std::string& binary, const std::vector<std::string>& args,
                             const std::vector<std::string>& env) {
  ProgramRun run;
  std::vector<std::string> all{binary};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // A lock folder of its own, as in Run above; `env` replaces inherited names.
  run.runtime = MakeTempFolder("tarvi-run");
  // The run goes back with pid 0 and descriptors -1, which FinishProgram turns into code -1 and
  // empty output.
  if (run.runtime.empty()) return run;
  std::vector<std::string> envText;
  auto replaced = [&](const char* e) {
    if (strncmp(e, "XDG_RUNTIME_DIR=", 16) == 0) return true;
    for (const std::string& v : env) {
      size_t eq = v.find('=');
      // Compares up to and including the '=': "LANG=C" checks five characters, so LANGUAGE is
      // kept. Each entry of `env` therefore needs an '='.
      if (strncmp(e, v.c_str(), eq + 1) == 0) return true;
    }
    return false;
  };
  for (char** e = environ; *e; e++)
    if (!replaced(*e)) envText.push_back(*e);
  // "XDG_RUNTIME_DIR=" runs it without one, as a bare session would.
  if (std::find(env.begin(), env.end(), "XDG_RUNTIME_DIR=") == env.end())
    envText.push_back(std::string("XDG_RUNTIME_DIR=") + run.runtime);
  for (const std::string& v : env)
    if (v.back() != '=') envText.push_back(v);  // "NAME=" removes the name
  std::vector<char*> envp;
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string outPath = MakeTempFile("tarvi-stdout", &run.outFd), errPath = MakeTempFile("tarvi-stderr", &run.errFd);
  if (run.outFd >= 0) unlink(outPath.c_str());
  if (run.errFd >= 0) unlink(errPath.c_str());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With no file for a stream the program keeps the inherited one, and the captured text stays
  // empty.
  if (run.outFd >= 0) posix_spawn_file_actions_adddup2(&actions, run.outFd, 1);
  if (run.errFd >= 0) posix_spawn_file_actions_adddup2(&actions, run.errFd, 2);
  pid_t pid;
  // The pid is stored only on success, as its value is unspecified after a failed spawn.
  if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) run.pid = pid;
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

ProgramRunResult FinishProgram(ProgramRun* run, int timeoutMs) {
  ProgramRunResult result;
  // A pid of 0 means never started or already reaped by KillProgram; the output is collected all
  // the same.
  if (run->pid > 0) {
    for (int waited = 0;; waited += 10) {
      int status;
      if (waitpid(run->pid, &status, WNOHANG) == run->pid) {
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        break;
      }
      if (waited > timeoutMs) {
        result.timedOut = true;
        kill(run->pid, SIGKILL);
        waitpid(run->pid, &status, 0);
        break;
      }
      usleep(10000);
    }
    // Clearing the pid, the descriptors and the folder name makes a second call harmless: it gives
    // a default result and cannot signal a reused pid.
    run->pid = 0;
  }
  if (run->outFd >= 0) result.out = ReadBack(run->outFd);
  if (run->errFd >= 0) result.err = ReadBack(run->errFd);
  run->outFd = run->errFd = -1;
  if (!run->runtime.empty()) RemoveTemp(run->runtime);
  run->runtime.clear();
  return result;
}

// Reaps the child here, so FinishProgram skips its wait loop. The code is -1 and timedOut false,
// even if the program had already ended by itself.
ProgramRunResult KillProgram(ProgramRun* run) {
  if (run->pid > 0) {
    kill(run->pid, SIGKILL);
    int status;
    waitpid(run->pid, &status, 0);
    run->pid = 0;
  }
  return FinishProgram(run, 0);
}

ProgramRunResult RunProgramPlain(const std::string& binary, const std::vector<std::string>& args,
                                 const std::vector<std::string>& env, int timeoutMs) {
  ProgramRun run = StartProgramPlain(binary, args, env);
  return FinishProgram(&run, timeoutMs);
}

static std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

ProgramRunResult RunProgramInChild(const std::function<bool()>& prepare, const std::string& binary,
                                   const std::vector<std::string>& args, const std::vector<std::string>& env,
                                   int timeoutMs) {
  ProgramRunResult result;
  std::string open = MakeTempFolder("tarvi-child-run");
  if (open.empty()) return result;
  // `prepare` may give up root, and the child must still be able to write here. chmod is not
  // narrowed by the umask.
  chmod(open.c_str(), 0777);
  constexpr int PrepareFailed = 77;
  pid_t pid = fork();
  if (pid == 0) {
    if (!prepare()) _exit(PrepareFailed);
    // Set in the child alone, before RunProgramPlain makes its temporaries.
    setenv("TARVI_TEST_FOLDERS", open.c_str(), 1);
    ProgramRunResult r = RunProgramPlain(binary, args, env, timeoutMs);
    // The child hands its result back through files in the open folder.
    std::ofstream(open + "/out", std::ios::binary) << r.out;
    std::ofstream(open + "/err", std::ios::binary) << r.err;
    // Each unnamed stream closes within its own statement, which matters because _exit flushes
    // nothing. A timed-out run is written as "-1 1".
    std::ofstream(open + "/code") << r.code << " " << r.timedOut;
    _exit(0);
  }
  int status = 0;
  // This wait has no limit of its own: timeoutMs bounds the program inside the child, but not
  // `prepare`.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == PrepareFailed) {
    result.code = -2;
  } else {
    std::ifstream code(open + "/code");
    int timedOut = 0;
    // Covers a failed fork and a child that died before writing its code. A failed read can leave
    // 0 in the code, which would pass for success, so -1 is put back.
    if (!(code >> result.code >> timedOut)) result.code = -1;
    result.timedOut = timedOut != 0;
    result.out = ReadWhole(open + "/out");
    result.err = ReadWhole(open + "/err");
  }
  RemoveTemp(open);
  return result;
}
