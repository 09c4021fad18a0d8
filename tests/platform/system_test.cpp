// Start-up options, the language from the locale, the reported version,
// kernel handles and the single-instance mutex across processes.
#include "platform/windows/box.h"
#include "platform/host/headless.h"
#include "platform/kernel/system.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(PlatformInitTest, TakesItsOptionsOffTheCommandLine) {
  TempFolder folder("tarvi-sys");
  std::string dir = folder.str();
  std::string answers = dir + "/answers";
  FILE* f = fopen(answers.c_str(), "w");
  fputs("yes\n", f);
  fclose(f);
  std::string answersOpt = "--box-answers=" + answers;
  // A bare word is said and reaches the engine as it stands.
  char* argv[] = {(char*)"navre", (char*)"--headless", (char*)"/DSN", (char*)"x y", (char*)"--game-dir",
                  (char*)dir.c_str(), (char*)"/dC:\\My Games", (char*)answersOpt.c_str(), nullptr};
  int argc = 8;
  testing::internal::CaptureStderr();
  ASSERT_EQ(PlatformInit(&argc, argv), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "navre: x y is not an option; the engine passes over it unless it holds the switch /DSN (--help lists the options)\n");
  ASSERT_EQ(argc, 4);
  EXPECT_STREQ(argv[1], "/DSN");
  EXPECT_STREQ(argv[2], "x y");
  EXPECT_STREQ(argv[3], "/dC:\\My Games");
  EXPECT_EQ(argv[4], nullptr);
  char real[PATH_MAX];
  ASSERT_NE(realpath(dir.c_str(), real), nullptr);
  EXPECT_STREQ(PlatformGameDir(), real);
  EXPECT_STREQ(PlatformCommandLine(), "/DSN \"x y\" \"/dC:\\My Games\"");
  EXPECT_TRUE(PlatformIsHeadless());
  EXPECT_EQ(BoxAnswersLeft(), 1);
}

TEST(PlatformInitTest, RefusesBadOptions) {
  char* missing[] = {(char*)"navre", (char*)"--game-dir", nullptr};
  int argc = 2;
  EXPECT_EQ(PlatformInit(&argc, missing), 0);
  char* noDir[] = {(char*)"navre", (char*)"--game-dir", (char*)"/nonexistent/tarvi", nullptr};
  argc = 3;
  EXPECT_EQ(PlatformInit(&argc, noDir), 0);
  char* noAnswers[] = {(char*)"navre", (char*)"--box-answers", (char*)"/nonexistent/a", nullptr};
  argc = 3;
  EXPECT_EQ(PlatformInit(&argc, noAnswers), 0);
  char* unknown[] = {(char*)"navre", (char*)"--headles", nullptr};
  argc = 2;
  EXPECT_EQ(PlatformInit(&argc, unknown), 0);
}

// --help and --version end the start with nothing more to do (-1); as the
// value of another option they are that option's value.
TEST(PlatformInitTest, HelpAndVersionEndTheStart) {
  for (const char* word : {"--help", "--version"}) {
    char* argv[] = {(char*)"navre", (char*)"/DSN", (char*)word, (char*)"--bogus", nullptr};
    int argc = 4;
    EXPECT_EQ(PlatformInit(&argc, argv), -1) << word;
    char* asValue[] = {(char*)"navre", (char*)"--game-dir", (char*)word, nullptr};
    argc = 3;
    EXPECT_EQ(PlatformInit(&argc, asValue), 0) << word;  // no folder of that name
  }
}

TEST(LocaleTest, LanguageFromLocaleNames) {
  struct Case {
    const char* locale;
    WORD id;
  } cases[] = {{"ja_JP.UTF-8", 0x0411}, {"ja_JP.eucJP", 0x0411}, {"ja", 0x0411},
               {"japanese", 0x0411},    {"en_US.UTF-8", 0x0409}, {"C", 0x0409},
               {"POSIX", 0x0409},       {"C.UTF-8", 0x0409},     {"jv_ID", 0x0409},
               {"de_DE@euro", 0x0407},  {"", 0x0409}};
  for (const Case& c : cases) EXPECT_EQ(LangIdFromLocale(c.locale), c.id) << c.locale;
}

TEST(LocaleTest, FirstSetVariableDecides) {
  struct Case {
    const char *all, *messages, *lang;
    WORD id;
  } cases[] = {
      {nullptr, nullptr, "ja_JP.UTF-8", 0x0411},
      {"C", nullptr, "ja_JP.UTF-8", 0x0409},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", 0x0411},
      {"", "", "ja_JP.UTF-8", 0x0411},  // empty ones do not count
      {nullptr, nullptr, nullptr, 0x0409},
  };
  for (const Case& c : cases) {
    auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
    put("LC_ALL", c.all);
    put("LC_MESSAGES", c.messages);
    put("LANG", c.lang);
    EXPECT_EQ(GetUserDefaultLangID(), c.id);
  }
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "ja_JP.UTF-8", 1);
}

TEST(VersionTest, NtFiveOneUnlessATestAsks) {
  HeadlessReset();
  OSVERSIONINFO v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(v.dwMajorVersion, 5u);
  EXPECT_EQ(v.dwMinorVersion, 1u);
  EXPECT_EQ(GetVersion(), 0x0A280105u);
  HeadlessSetVersion(VER_PLATFORM_WIN32_WINDOWS, 4, 0, 950);
  ASSERT_TRUE(GetVersionEx(&v));
  EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_WINDOWS);
  EXPECT_EQ(GetVersion() & 0x8000FFFFu, 0x80000004u);
  v.dwOSVersionInfoSize = 4;
  EXPECT_FALSE(GetVersionEx(&v));
  HeadlessReset();
}

TEST(HandleTest, KindsAndClosing) {
  static int closed = 0;
  HANDLE h = HandleOpen(HandleEvent, 77, [](uint32_t obj) -> BOOL {
    closed = (int)obj;
    return 1;
  });
  ASSERT_NE(h, 0u);
  uint32_t obj = 0;
  EXPECT_TRUE(HandleLookup(h, HandleEvent, &obj));
  EXPECT_EQ(obj, 77u);
  EXPECT_FALSE(HandleLookup(h, HandleMutex, &obj));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(closed, 77);
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(0));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE));
}

// Asks for the mutex in a separate process: 1 when it already existed.
int OtherProcessFindsMutex(const char* name) {
  pid_t pid = fork();
  if (pid == 0) {
    BOOL exists = 0;
    HANDLE h = CreateMutex(name, 1, &exists);
    _exit(h == 0 ? 2 : exists ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MutexTest, SecondHolderLearnsItExists) {
  TempFolder folder("tarvi-sys");
  std::string dir = folder.str();
  ScopedEnv runtime("XDG_RUNTIME_DIR", dir);
  std::string name = "TARVI_NAVRE_MAIN_" + std::to_string(getpid());
  EXPECT_EQ(OtherProcessFindsMutex(name.c_str()), 0);  // nobody held it
  BOOL exists = 1;
  HANDLE h = CreateMutex(name.c_str(), 1, &exists);
  ASSERT_NE(h, 0u);
  EXPECT_FALSE(exists);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(OtherProcessFindsMutex(name.c_str()), 1);
  // In this process too, as a second instance would see it.
  HANDLE again = CreateMutex(name.c_str(), 1, &exists);
  EXPECT_NE(again, 0u);
  EXPECT_TRUE(exists);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(ReleaseMutex(again));
  EXPECT_TRUE(CloseHandle(again));
  EXPECT_EQ(OtherProcessFindsMutex(name.c_str()), 1);
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(OtherProcessFindsMutex(name.c_str()), 0);
  // The lock file lives in the per-user folder, its name spelled safely.
  std::string lockDir = MutexLockDir();
  EXPECT_EQ(lockDir, dir + "/tarvi");
  EXPECT_EQ(access((lockDir + "/" + name + ".lock").c_str(), F_OK), 0);
  HANDLE sjis = CreateMutex("ミューテックス/..", 1, &exists);
  EXPECT_NE(sjis, 0u);
  CloseHandle(sjis);
}

// Configuration files may name a mutex of up to 259 bytes, and every byte
// that is not a letter or digit takes three in the lock file's name: long
// names still make a lock, and names that differ only at their end stay apart.
TEST(MutexTest, LongNamesStillLock) {
  TempFolder folder("tarvi-sys");
  ScopedEnv runtime("XDG_RUNTIME_DIR", folder.str());
  std::string pid = std::to_string(getpid());
  const std::string names[] = {std::string(259, 'A') + pid, std::string(259, 'A') + pid + "x",
                               std::string(259, '\x82') + pid, std::string(180, '.') + pid};
  std::vector<HANDLE> held;
  for (const std::string& name : names) {
    BOOL exists = 1;
    HANDLE h = CreateMutex(name.c_str(), 1, &exists);
    ASSERT_NE(h, 0u) << name.size();
    EXPECT_FALSE(exists);
    EXPECT_EQ(OtherProcessFindsMutex(name.c_str()), 1);
    held.push_back(h);
  }
  for (HANDLE h : held) CloseHandle(h);
  for (const std::string& name : names) EXPECT_EQ(OtherProcessFindsMutex(name.c_str()), 0);
}

}  // namespace
