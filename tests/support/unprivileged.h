// Runs a piece of a test as a user without privileges, so that a file of
// mode 000 really cannot be read (the tests run as root, who reads
// anything). The body runs in a forked child that gives up root for the
// "nobody" ids; its return value is the child's exit status. Without root
// the body runs in this process.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace sb {

int RunUnprivileged(const std::function<int()>& body);
// Opens `path` and every folder above it up to `top` to everyone, so the
// unprivileged child can reach and write them.
void OpenToEveryone(const std::string& top, const std::string& path);

// A built program as the unprivileged child can start it: the program
// itself when that user reaches it and the libraries beside it, else the
// program and everything of its folder it loads (libraries and modules)
// placed in a temporary folder everyone can enter, for a build inside a
// folder closed to others. `env` holds what the run then needs ("NAME=VALUE"
// for RunProgramPlain). An empty binary when neither works.
struct ReachableProgram {
  std::string binary;
  std::vector<std::string> env;
};
ReachableProgram UnprivilegedProgram(const std::string& binary);

// RunProgramPlain as the unprivileged child: the program placed where that
// user reaches it, the run's own temporaries (its lock folder, its captured
// output) in a folder open to it. The folders the run needs must be open to
// it already (OpenToEveryone). A result with code -1 when the program
// cannot be placed.
ProgramRunResult RunProgramUnprivileged(const std::string& binary, const std::vector<std::string>& args,
                                        const std::vector<std::string>& env = {}, int timeoutMs = 60000);

}  // namespace sb
