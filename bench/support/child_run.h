// Runs a program as a benchmark's child process and reports the processor
// time it took, for the benchmarks that start the player itself.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// The build folder, where the player is built (benchmarks sit one below
// it); "." when it cannot be told.
std::string BuildDir();

// Spawns `args` (args[0] a path, or a name looked up in PATH) with the
// environment `env`, stdout and
// stderr on /dev/null, without waiting; the child's id, or -1.
pid_t SpawnChild(const std::vector<std::string>& args, const std::vector<std::string>& env);
// Ends a child that SpawnChild started: SIGTERM, SIGKILL after `graceMs`;
// true once it is reaped.
bool EndChild(pid_t pid, int graceMs);

// Spawns `args` (args[0] a path) with the environment `env`, stdout and
// stderr on /dev/null, and waits. Returns the exit status or -1 when it
// could not start or did not exit; on exit adds its processor seconds
// (user and system) to *cpuSeconds.
int RunChild(const std::vector<std::string>& args, const std::vector<std::string>& env, double* cpuSeconds);

// This process's environment for a player run on the game folder `dir`: its
// own locale and XDG folders replaced by folders under `dir` and Japanese.
std::vector<std::string> PlayerEnv(const std::string& dir);
