// Temporary folders and files that clean up after themselves; see
// temp_folder.h.
#include "tests/support/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// The test program's own folder, removed when it exits whatever its tests
// left in it; /tmp for programs without one (the benchmarks).
std::string TempBase() {
  const char* own = getenv("TARVI_TEST_FOLDERS");
  struct stat st;
  if (own && *own && stat(own, &st) == 0 && S_ISDIR(st.st_mode)) return own;
  return "/tmp";
}

}  // namespace

std::string MakeTempFolder(const char* name) {
  std::string tmpl = TempBase() + "/" + name + "-XXXXXX";
  return mkdtemp(tmpl.data()) ? tmpl : "";
}

std::string MakeTempFile(const char* name, int* fd) {
  std::string tmpl = TempBase() + "/" + name + "-XXXXXX";
  *fd = mkstemp(tmpl.data());
  return *fd >= 0 ? tmpl : "";
}

void RemoveTemp(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  if (path.empty()) return;
  std::error_code ec;
  // Tests close folders to see refusals; open them again so that
  // everything inside can go.
  fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
  if (fs::is_directory(fs::symlink_status(path, ec)))
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path, ec);
}

TempFolder::TempFolder(const char* name) : path(MakeTempFolder(name)), owner(getpid()) {}

TempFolder::~TempFolder() {
  if (getpid() == owner) RemoveTemp(path);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name(name) {
  const char* old = getenv(name);
  had = old != nullptr;
  if (had) saved = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (had)
    setenv(name.c_str(), saved.c_str(), 1);
  else
    unsetenv(name.c_str());
}
