// Running the built programs (navre, setup, peldrin) from tests, headless,
// on a game folder, and waiting for them to end.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// The program binary beside the test binaries' build folder ("" when absent).
std::string ProgramBinary(const char* name);
// Runs it with --headless --game-dir `gameDir` and `args`; the exit status,
// or -1 when it could not start or did not end within `timeoutMs`.
int RunProgram(const std::string& binary, const std::string& gameDir, const std::vector<std::string>& args = {},
               int timeoutMs = 30000);
// The same with the program's standard error (its box log and any sanitizer
// report) in *err.
int RunProgramCapture(const std::string& binary, const std::string& gameDir, const std::vector<std::string>& args,
                      std::string* err, int timeoutMs = 30000);

// A run of a built program with arguments of its own (no --headless or
// --game-dir added) and `env` ("NAME=VALUE", replacing the inherited ones;
// "NAME=" removes one; XDG_RUNTIME_DIR is a fresh folder unless removed),
// as a user starts it from a shell.
struct ProgramRunResult {
  int code = -1;  // exit status; -1 when it could not start or was killed after the timeout
  bool timedOut = false;
  std::string out, err;
};
ProgramRunResult RunProgramPlain(const std::string& binary, const std::vector<std::string>& args,
                                 const std::vector<std::string>& env = {}, int timeoutMs = 30000);

// The same run started and left running: the test watches what it does,
// then waits for its end or kills it (SIGKILL, as a crash or a user's kill
// ends a program without its clean-up).
struct ProgramRun {
  pid_t pid = 0;  // 0 when it could not start
  int outFd = -1, errFd = -1;
  std::string runtime;
};
ProgramRun StartProgramPlain(const std::string& binary, const std::vector<std::string>& args,
                             const std::vector<std::string>& env = {});
// Waits up to `timeoutMs` for the end (then kills it) and gives the result.
ProgramRunResult FinishProgram(ProgramRun* run, int timeoutMs = 30000);
ProgramRunResult KillProgram(ProgramRun* run);
