// The real-display module: a headless run never loads it (nor starts SDL
// through it); the first display or sound device to open loads it.
#include "platform/host/display_module.h"

#include <gtest/gtest.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/audio/mixer.h"

namespace {

int FindModule(dl_phdr_info* info, size_t, void* found) {
  if (info->dlpi_name && strstr(info->dlpi_name, "libtarvi_sdl.so")) *(bool*)found = true;
  return 0;
}

bool ModuleMapped() {
  bool found = false;
  dl_iterate_phdr(FindModule, &found);
  return found;
}

TEST(DisplayModule, LoadedOnlyWhenADeviceOpens) {
  // A test before this one in the same process may have opened a device;
  // the test's own run (one test a process) still checks it.
  if (ModuleMapped()) GTEST_SKIP() << "an earlier test in this process loaded the module";
  // In a child, so the module stays out of this process.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (ModuleMapped() || DisplayModuleLoaded()) _exit(1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (AudioOpenDevice() != 1) _exit(2);
    if (!ModuleMapped() || !DisplayModuleLoaded()) _exit(3);
    AudioCloseDevice();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: loaded before use, 2: no device, 3: not loaded after";
}

}  // namespace
