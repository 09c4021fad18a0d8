// Running the built programs (navre, setup, peldrin) from tests, headless,
// on a game folder, and waiting for them to end.
#pragma once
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
