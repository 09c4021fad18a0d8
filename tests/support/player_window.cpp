// The real-window test fixture (see player_window.h).
#include "tests/support/player_window.h"

#include "tests/support/temp_folder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "files/lzss.h"

namespace xt {

namespace fs = std::filesystem;

namespace {
// Drives a player program on a private virtual X display for window tests. SetUp starts the
// display and makes a temporary root; tests write files into the game folder, fork the player on
// it, then poll the screen, its error file or its exit status until a condition holds or a
// deadline passes. Files have to be in place before the player starts, and `player` keeps the
// child's pid until it is reaped. BuildDir goes two levels up from the test binary's own path, and
// the player programs and sample files are looked up there.
fs::path BuildDir() {
  char self[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  return fs::path(self).parent_path().parent_path();
}
// Five full StepMs waits of 30 s add up to this limit.
constexpr int WholeTestSeconds = 150;
}  // namespace

// A file that cannot be opened reads as an empty string, so WaitForError can poll before the
// player has created its error file.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void PlayerWindowTest::SetUp() {
  if (!HaveProgram("Xvfb") || !HaveProgram("import")) GTEST_SKIP() << "Xvfb or ImageMagick missing";
  Watchdog(WholeTestSeconds);
  std::string why;
  if (!Start(&display, &why)) GTEST_SKIP() << why;
  root = MakeTempFolder("tarvi-window");
  ASSERT_FALSE(root.empty());
  fs::create_directories(Game());
}

// GoogleTest calls this even after SetUp skipped or failed, so it can run with no player, a
// display that never started and an empty root.
void PlayerWindowTest::TearDown() {
  // The test matters: kill with 0 or -1 would signal a whole group of processes. The player is
  // reaped before its display stops.
  if (player > 0) {
    kill(player, SIGKILL);
    waitpid(player, nullptr, 0);
    Unwatch(player);
    player = 0;
  }
  Stop(&display);
  Watchdog(0);
  RemoveTemp(root);
}

std::string PlayerWindowTest::SampleFile(const char* name) const {
  std::string bytes = ReadFile(BuildDir() / "sample-held" / name);
  if (strcmp(name, "NAVRE.cfg") == 0) {
    // The process id keeps test programs running side by side from sharing a mutex: process 4321
    // gets TARVI_WINDOWTEST_4321. Without the marker the text stays as it is.
    size_t mutex = bytes.rfind("TARVI_*_SAMPLE");
    if (mutex != std::string::npos)
      bytes.replace(mutex, strlen("TARVI_*_SAMPLE"), "TARVI_WINDOWTEST_" + std::to_string(getpid()));
  }
  return bytes;
}

void PlayerWindowTest::WriteGameFile(const char* name, const std::string& bytes) const {
  // Written beside and renamed, so the player never reads half a file.
  fs::path tmp = Game() / (std::string(name) + ".part");
  // The unnamed stream closes at the end of this statement, so the data is flushed before the
  // rename.
  std::ofstream(tmp, std::ios::binary) << bytes;
  fs::rename(tmp, Game() / name);
}

void PlayerWindowTest::StartPlayer(const char* program) { StartPlayer(program, {}); }

void PlayerWindowTest::StartScript(const std::vector<uint8_t>& text) {
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", PackedScript(text));
  StartPlayer();
}

void PlayerWindowTest::StartPlayer(const char* program, const std::vector<std::string>& args) {
  player = fork();
  ASSERT_GE(player, 0);
  if (player == 0) {
    setenv("DISPLAY", display.name.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("LANG", "ja_JP.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    // Data and configuration folders under root keep the user's own out of the run and go away
    // with root.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // No session bus: the host's input-method support gives up at once.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    FILE* err = freopen((root / "stderr.txt").c_str(), "w", stderr);
    (void)err;
    std::string game = Game().string();
    std::string binary = (BuildDir() / program).string();
    std::vector<char*> argv = {binary.data(), (char*)"--game-dir", game.data()};
    std::vector<std::string> rest = args;
    // The pointers lead into `rest`, a copy made because execv wants writable strings; it must not
    // change size after this.
    for (std::string& a : rest) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    // Reached when execv fails. _exit skips the exit handlers and buffered output the child
    // inherited from the test.
    _exit(127);
  }
  Watch(player);
}

// Gives -1 for a timeout and for a death by signal alike. After a timeout `player` stays set, so
// TearDown still kills it.
int PlayerWindowTest::WaitPlayer(int ms) {
  int64_t end = NowMs() + ms;
  while (NowMs() < end) {
    int status;
    if (waitpid(player, &status, WNOHANG) == player) {
      Unwatch(player);
      player = 0;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    usleep(20 * 1000);
  }
  return -1;
}

std::string PlayerWindowTest::PlayAndRecord(const std::vector<uint8_t>& script, const char* raw,
                                            const std::vector<std::string>& args) {
  WriteGameFile("NAVRE.cfg", SampleFile("NAVRE.cfg"));
  WriteGameFile("INIT.SO4", PackedScript(script));
  fs::path out = root / raw;
  // The player takes the environment when it starts; later tests get their own.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  StartPlayer("navre", args);
  unsetenv("SDL_AUDIODRIVER");
  unsetenv("SDL_DISKAUDIOFILE");
  // Four steps make 120 s, within the 150 s of the whole test. A failure here does not stop the
  // function: what was recorded so far is still returned.
  int code = WaitPlayer(4 * StepMs);
  EXPECT_EQ(code, 0) << PlayerErrors();
  return ReadFile(out);
}

std::string PackedScript(const std::vector<uint8_t>& text) {
  // Leaves room for text that does not shrink: 800 bytes get 800 + 100 + 64 = 964.
  std::vector<uint8_t> packed(text.size() + text.size() / 8 + 64);
  DWORD size = LzssEncode(text.data(), (DWORD)text.size(), packed.data(), (DWORD)packed.size());
  DWORD body = size - LzssHeaderSize;
  // Overwrites the first four header bytes with the body length, low byte first: 0x1234 becomes 34
  // 12 00 00.
  for (int i = 0; i < 4; i++) packed[i] = (uint8_t)(body >> (8 * i));
  return std::string(packed.begin(), packed.begin() + size);
}

std::string PlayerWindowTest::PlayerErrors() const { return ReadFile(root / "stderr.txt"); }

bool PlayerWindowTest::WaitForError(const std::string& text) {
  int64_t end = NowMs() + StepMs;
  while (NowMs() < end) {
    if (PlayerErrors().find(text) != std::string::npos) return true;
    usleep(50 * 1000);
  }
  return false;
}

bool PlayerWindowTest::WaitForSampleMessage(unsigned long window, bool shown) {
  std::string why;
  for (int64_t end = NowMs() + StepMs; NowMs() < end; usleep(50 * 1000)) {
    int x, y, w, h;
    Screenshot shot;
    // A failed look counts neither as shown nor as gone; `continue` still sleeps before the next
    // try.
    if (!WindowRect(&display, window, &x, &y, &w, &h) || !Capture(&display, &shot, &why)) continue;
    int white = 0;
    for (int j = 480; j < 576; j++)
      for (int i = 40; i < 760; i++) white += shot.At(x + i, y + j) == 0xFFFFFFu;
    // Up to 50 white pixels count as no message.
    if ((white > 50) == shown) return true;
  }
  return false;
}

void PlayerWindowTest::Keep(const Screenshot& shot, const char* name) const {
  const char* dir = getenv("TARVI_SHOTS");
  if (!dir) return;
  FILE* f = fopen((std::string(dir) + "/" + name + ".ppm").c_str(), "wb");
  if (!f) return;
  fprintf(f, "P6 %d %d 255\n", shot.width, shot.height);
  for (uint32_t p : shot.pixels) {
    unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
    fwrite(rgb, 1, 3, f);
  }
  fclose(f);
}

unsigned long PlayerWindowTest::WaitForWindow(const char* title, int w, int h, int ms, int* x, int* y, int* gotW,
                                              int* gotH) {
  int64_t end = NowMs() + ms;
  do {
    std::vector<unsigned long> ids;
    // Only mapped windows: a window that is gone or hidden is no answer.
    if (VisibleWindows(&display, std::string("^") + title + "$", &ids)) {
      for (unsigned long id : ids) {
        // With w -400 a width of 399 passes and 400 does not, and h is ignored. The outputs
        // describe the match only when an id is returned.
        if (id && WindowRect(&display, id, x, y, gotW, gotH) && (!w || (w < 0 && *gotW < -w) || (*gotW == w && *gotH == h))) return id;
      }
    }
    usleep(50 * 1000);
  } while (NowMs() < end);
  return 0;
}

bool PlayerWindowTest::WaitForPixel(int x, int y, uint32_t colour, int ms, Screenshot* shot) {
  int64_t end = NowMs() + ms;
  std::string why;
  do {
    // The loop looks at least once, even with ms 0. On success *shot is the very picture that
    // matched, so further pixels can be checked in it.
    if (Capture(&display, shot, &why) && shot->At(x, y) == colour) return true;
    usleep(50 * 1000);
  } while (NowMs() < end);
  return false;
}

}  // namespace xt
