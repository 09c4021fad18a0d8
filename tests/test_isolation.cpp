// Every test program gets its own runtime, configuration and data folders, so
// test programs running side by side never share lock files, registry files or
// the C: drive. Fixtures that need their own folders still set them, and
// the tests' temporary folders are made in here, so whatever a test leaves
// goes when the program ends. The hooks of the lower rooms are set as the program's entry sets them first.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/engine_hooks.h"

namespace {

struct TestFolders {
  std::string root;
  pid_t owner = getpid();  // a forked child must not remove its parent's folders
  TestFolders() {
    // A test program started again by one of its own tests shares its folders.
    if (getenv("TARVI_TEST_FOLDERS")) return;
    char pattern[] = "/tmp/tarvi-test-XXXXXX";
    if (!mkdtemp(pattern)) return;
    root = pattern;
    // Tests make their temporary folders in here; a test's child that runs
    // without privileges must still reach the folders opened to it.
    chmod(root.c_str(), 0711);
    for (const char* name : {"runtime", "config", "data"})
      std::filesystem::create_directories(root + "/" + name);
    setenv("TARVI_TEST_FOLDERS", root.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  }
  ~TestFolders() {
    std::error_code ec;
    if (!root.empty() && getpid() == owner) std::filesystem::remove_all(root, ec);
  }
};

TestFolders folders;

struct EngineHooks {
  EngineHooks() { InstallEngineHooks(); }
};

EngineHooks hooks;

}  // namespace
