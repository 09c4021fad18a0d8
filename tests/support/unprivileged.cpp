// See unprivileged.h.
#include "tests/support/unprivileged.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "tests/support/temp_folder.h"

namespace sb {

int RunUnprivileged(const std::function<int()>& body) {
  if (geteuid() != 0) return body();
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(120);
    _exit(body());
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void OpenToEveryone(const std::string& top, const std::string& path) {
  std::string p = path;
  for (;;) {
    chmod(p.c_str(), 0777);
    if (p.size() <= top.size() || p == top) break;
    size_t slash = p.rfind('/');
    if (slash == std::string::npos || slash == 0) break;
    p = p.substr(0, slash);
  }
}

namespace {

namespace fs = std::filesystem;

// The program and the shared objects of its folder: what it loads from
// there (its libraries by the folder the build recorded, its modules from
// beside itself).
std::vector<fs::path> ProgramFiles(const fs::path& binary) {
  std::vector<fs::path> files{binary};
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(binary.parent_path(), ec))
    if (e.is_regular_file(ec) && e.path().extension() == ".so") files.push_back(e.path());
  return files;
}

bool ReachedByNobody(const std::vector<fs::path>& files) {
  return RunUnprivileged([&] {
    for (const fs::path& f : files)
      if (access(f.c_str(), R_OK | X_OK) != 0) return 1;
    return 0;
  }) == 0;
}

// A folder everyone can enter holding the files: hard links where the files
// are open to everyone already, else copies opened to everyone.
std::string PlaceReachable(const std::vector<fs::path>& files) {
  std::string folder = MakeTempFolder("tarvi-programs");
  if (folder.empty()) return "";
  chmod(folder.c_str(), 0755);
  for (const fs::path& f : files) {
    fs::path to = fs::path(folder) / f.filename();
    struct stat st;
    bool open = stat(f.c_str(), &st) == 0 && (st.st_mode & 05) == 05;
    std::error_code ec;
    if (!(open && link(f.c_str(), to.c_str()) == 0)) {
      if (!fs::copy_file(f, to, fs::copy_options::overwrite_existing, ec)) return "";
      chmod(to.c_str(), 0755);
    }
  }
  return folder;
}

}  // namespace

ReachableProgram UnprivilegedProgram(const std::string& binary) {
  if (binary.empty() || geteuid() != 0) return {binary, {}};
  static std::mutex Lock;
  static std::map<std::string, ReachableProgram> Placed;  // one placing per program and test process
  std::lock_guard<std::mutex> lock(Lock);
  auto found = Placed.find(binary);
  if (found != Placed.end()) return found->second;
  std::vector<fs::path> files = ProgramFiles(binary);
  ReachableProgram program{binary, {}};
  if (!ReachedByNobody(files)) {
    std::string folder = PlaceReachable(files);
    // The folder the build recorded for the libraries is closed to the
    // child; the loader is told where the placed ones are.
    program = folder.empty() ? ReachableProgram{}
                             : ReachableProgram{folder + "/" + fs::path(binary).filename().string(),
                                                {"LD_LIBRARY_PATH=" + folder}};
  }
  Placed[binary] = program;
  return program;
}

ProgramRunResult RunProgramUnprivileged(const std::string& binary, const std::vector<std::string>& args,
                                        const std::vector<std::string>& env, int timeoutMs) {
  ReachableProgram program = UnprivilegedProgram(binary);
  if (program.binary.empty()) return {};
  std::vector<std::string> all = env;
  all.insert(all.end(), program.env.begin(), program.env.end());
  return RunProgramInChild(
      [] { return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0); }, program.binary, args, all,
      timeoutMs);
}

}  // namespace sb
