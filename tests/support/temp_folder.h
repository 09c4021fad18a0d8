// Temporary folders and files of tests, their helpers and the benchmarks:
// made inside the test program's own folder (TARVI_TEST_FOLDERS) when it has
// one, else in /tmp, and removed with everything in them by their owner, so a
// run leaves nothing behind.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>

// Makes a fresh folder `name`-XXXXXX; "" when it cannot be made.
std::string MakeTempFolder(const char* name);
// Makes a fresh empty file `name`-XXXXXX, open for reading and writing in
// *fd; "" (and *fd -1) when it cannot be made.
std::string MakeTempFile(const char* name, int* fd);
// Removes `path` and everything in it, folders closed to their owner too;
// nothing when it is empty or gone.
void RemoveTemp(const std::filesystem::path& path);

// A temporary folder removed when its owner goes (never by a forked child
// that took a copy of it).
struct TempFolder {
  std::filesystem::path path;  // empty when it could not be made
  pid_t owner = 0;

  explicit TempFolder(const char* name);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string str() const { return path.string(); }
};

// Sets an environment variable for one scope and puts back what was there
// (or its absence) at the end.
struct ScopedEnv {
  std::string name, saved;
  bool had = false;
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
};
