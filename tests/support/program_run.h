// Running the built programs (navre, setup, peldrin) from tests, headless,
// on a game folder, and waiting for them to end.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// The locale the programs need, as a user starts them: LANG=ja_JP.UTF-8
// and no LC_ALL or LC_MESSAGES naming another language (they are inherited).
void UseJapaneseLocale();

// The text of a configuration file (NAVRE.cfg): `entry[id]` for entries
// 1-19 (entry[0] unused), in the file's line order (1-8, 18, 9-17, 19).
std::string ConfigFileText(const std::string (&entry)[20], const char* lineEnd = "\r\n");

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

// RunProgramPlain in a forked child of the test that first calls `prepare`
// (to give up root, to enter a namespace of its own); the child's
// temporaries (the run's lock folder, its captured output) go in a folder
// open to everyone. The run's result, or code -2 when `prepare` fails.
ProgramRunResult RunProgramInChild(const std::function<bool()>& prepare, const std::string& binary,
                                   const std::vector<std::string>& args, const std::vector<std::string>& env,
                                   int timeoutMs = 60000);
