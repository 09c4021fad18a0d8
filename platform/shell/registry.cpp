// Registry keys and values over the per-user store: key handles, the calls
// on keys and values, and keeping the tree in step with the file. Readers
// re-read the file when its identity changed; writers take the lock file,
// re-read, change the tree and write the whole store atomically.
#include "platform/shell/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>

#include "platform/kernel/files.h"
#include "platform/kernel/files_host.h"
#include "platform/kernel/path.h"
#include "platform/kernel/report.h"
#include "platform/shell/registry_store.h"
#include "platform/kernel/sjis.h"

constexpr int MaxOpenKeys = 1024;
constexpr HKEY FirstKeyHandle = 0x1000;
constexpr size_t MaxKeyNameBytes = 255;

namespace {
struct OpenKey {
  bool used = false;
  int root = 0;
  std::vector<std::string> path;
};

// What tells one version of the store file from another.
struct FileIdentity {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified = {0, 0}, changed = {0, 0};
  bool operator==(const FileIdentity& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};
}  // namespace

static std::recursive_mutex RegLock;  // guards everything below
static RegKeyNode Roots[RegRootCount];
static OpenKey KeyTable[MaxOpenKeys];
static std::string LoadedPath;  // the store the tree was read from; empty: read again
static FileIdentity Loaded;
// The text of a store that had lines the reader could not read, until it
// is first rewritten: those lines are kept aside then, not lost.
static std::string DamagedText;
static int DamagedLines = 0;  // lines of DamagedText the reader skipped
// The store exists but could not be read: nothing may be written over it.
static bool StoreUnreadable = false;
static std::string UnreadableTold = "\n";  // the unreadable store last reported; no path is "\n"
static std::string WriteTroubleTold;  // the failed write last reported, until a write succeeds

// Empty when the user has no configuration folder (the programs do not
// start then).
static std::string ConfigFolder() {
  std::string base = UserBaseFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base + "/tarvi";
}

std::string RegistryFilePath() {
  std::string folder = ConfigFolder();
  return folder.empty() ? folder : folder + "/registry.reg";
}

static FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.exists = true;
  id.device = st.st_dev;
  id.inode = st.st_ino;
  id.size = st.st_size;
  id.modified = st.st_mtim;
  id.changed = st.st_ctim;
  return id;
}

// Brings the tree in step with the store file. Callers hold RegLock.
static void Refresh() {
  std::string path = RegistryFilePath();
  struct stat st;
  FileIdentity now;
  if (stat(path.c_str(), &st) == 0) now = IdentityOf(st);
  if (path == LoadedPath && now == Loaded) return;
  std::string text;
  FileIdentity seen;
  bool readFailed = false;
  int why = ENOENT;
  int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    // The identity of what is actually read, should a writer replace the file meanwhile.
    if (fstat(fd, &st) == 0) seen = IdentityOf(st);
    char buf[65536];
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) readFailed = true, why = errno;
      if (n <= 0) break;
      text.append(buf, (size_t)n);
    }
    close(fd);
  } else if (path.empty() || errno != ENOENT) {
    readFailed = true;
    why = errno;
  }
  StoreUnreadable = readFailed;
  if (readFailed && UnreadableTold != path) {
    // The boxes only say a value could not be read or written; this says
    // which file on the host is at fault, once until it can be read again.
    if (path.empty()) ReportLine("registry store: no configuration folder (no home folder)");
    else ReportLine("registry store %s: not readable (%s); nothing is written over it", path.c_str(), strerror(why));
    UnreadableTold = path;
  }
  if (!readFailed) UnreadableTold = "\n";
  if (readFailed) {
    // Read as empty for now, and tried again at the next access.
    text.clear();
    ParseRegText(text, Roots);
    DamagedText.clear();
    LoadedPath.clear();
    return;
  }
  DamagedLines = ParseRegText(text, Roots);
  if (DamagedLines > 0) DamagedText = std::move(text);
  else DamagedText.clear();
  LoadedPath = path;
  Loaded = seen;
}

std::string DamagedRegistryFilePath() { return RegistryFilePath() + ".damaged"; }

// Makes the folder and those above it; 0, or the errno of the first step
// that failed when it is still missing.
static int MakeFolder(const std::string& path) {
  int why = 0;
  for (size_t i = 1; i <= path.size(); i++)
    if ((i == path.size() || path[i] == '/') && mkdir(path.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST &&
        !why)
      why = errno;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : why ? why : ENOTDIR;
}

// The boxes only say that a value could not be written; this says which
// file on the host and why, once until a write succeeds again.
static void ReportWriteTrouble(const std::string& line) {
  if (line == WriteTroubleTold) return;
  ReportLine("%s", line.c_str());
  WriteTroubleTold = line;
}

// Runs `change` on the fresh tree under the store's lock file and writes the
// store when it reports a change. On a failed write the tree is read again
// from the file, so memory never claims what the disk does not hold.
static LONG ModifyStore(const std::function<LONG(bool* changed)>& change) {
  std::string folder = ConfigFolder();
  int folderMissing = folder.empty() ? 0 : MakeFolder(folder);
  // Without a folder the store reads as unreadable below and nothing is written.
  int lockFd = folder.empty() ? -1 : LockHostFile(folder + "/registry.lock");
  Refresh();
  bool changed = false;
  LONG result = change(&changed);
  if (result == ERROR_SUCCESS && changed && StoreUnreadable) {
    // A store that is there but could not be read is the user's data all
    // the same: it is refused rather than replaced.
    LoadedPath.clear();
    result = ERROR_CANTWRITE;
  } else if (result == ERROR_SUCCESS && changed) {
    std::string text = FormatRegText(Roots);
    std::string path = RegistryFilePath(), aside = DamagedRegistryFilePath();
    struct stat st;
    // The rewrite drops what the reader skipped: the damaged store is kept
    // whole beside it first, or nothing is written.
    bool keptAside = DamagedText.empty() || WriteHostFileAtomic(aside, DamagedText.data(), DamagedText.size());
    DWORD asideError = GetLastError();
    if (keptAside && WriteHostFileAtomic(path, text.data(), text.size()) && stat(path.c_str(), &st) == 0) {
      if (!DamagedText.empty())
        ReportLine("registry store %s: damaged (%d %s could not be read); kept whole as %s and written anew without "
                   "them",
                   path.c_str(), DamagedLines, DamagedLines == 1 ? "line" : "lines", aside.c_str());
      DamagedText.clear();
      Loaded = IdentityOf(st);
      LoadedPath = path;
      WriteTroubleTold.clear();
    } else {
      std::string line = "registry store " + path + ": not written: ";
      if (folderMissing)
        line += "its folder " + folder + " cannot be made (" + strerror(folderMissing) + ")";
      else if (!keptAside)
        line += "the damaged store cannot be kept aside as " + aside + " (" + WriteFailureReason(aside, asideError) + ")";
      else
        line += WriteFailureReason(path, GetLastError());
      ReportWriteTrouble(line);
      LoadedPath.clear();
      result = ERROR_CANTWRITE;
    }
  }
  UnlockHostFile(lockFd);
  return result;
}

// Key names of a sub-key path, split at "\" outside double-byte characters;
// empty components are skipped. 0 when a name is too long.
static int SplitKeyPath(const char* subKey, std::vector<std::string>* names) {
  names->clear();
  std::string cur;
  for (const char* s = subKey ? subKey : ""; int k = SjisCharLen(s); s += k) {
    if (k == 1 && *s == '\\') {
      if (!cur.empty()) names->push_back(cur);
      cur.clear();
    } else {
      cur.append(s, (size_t)k);
    }
  }
  if (!cur.empty()) names->push_back(cur);
  for (const std::string& n : *names)
    if (n.size() > MaxKeyNameBytes) return 0;
  return 1;
}

// The root and path a handle stands for. Callers hold RegLock.
static LONG KeyOfHandle(HKEY key, int* root, std::vector<std::string>* path) {
  if (key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA) {
    *root = (int)(key - HKEY_CLASSES_ROOT);
    path->clear();
    return ERROR_SUCCESS;
  }
  if (key < FirstKeyHandle || key >= FirstKeyHandle + (HKEY)MaxOpenKeys || !KeyTable[key - FirstKeyHandle].used)
    return ERROR_INVALID_HANDLE;
  *root = KeyTable[key - FirstKeyHandle].root;
  *path = KeyTable[key - FirstKeyHandle].path;
  return ERROR_SUCCESS;
}

static RegKeyNode* FindKey(int root, const std::vector<std::string>& path) {
  RegKeyNode* node = &Roots[root];
  for (size_t i = 0; node && i < path.size(); i++) node = FindSubkey(node, path[i]);
  return node;
}

// The node behind a handle, or an error (the handle's key may be gone).
static LONG NodeOfHandle(HKEY key, RegKeyNode** node) {
  int root;
  std::vector<std::string> path;
  LONG r = KeyOfHandle(key, &root, &path);
  if (r != ERROR_SUCCESS) return r;
  *node = FindKey(root, path);
  return *node ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

static LONG NewHandle(int root, const std::vector<std::string>& path, HKEY* result) {
  for (int i = 0; i < MaxOpenKeys; i++) {
    if (KeyTable[i].used) continue;
    KeyTable[i].used = true;
    KeyTable[i].root = root;
    KeyTable[i].path = path;
    *result = FirstKeyHandle + (HKEY)i;
    return ERROR_SUCCESS;
  }
  return ERROR_TOO_MANY_OPEN_FILES;
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(RegLock);
  Refresh();
  int root;
  std::vector<std::string> path, names;
  LONG r = KeyOfHandle(key, &root, &path);
  if (r != ERROR_SUCCESS) return r;
  if (!FindKey(root, path)) return ERROR_KEY_DELETED;
  if (!SplitKeyPath(subKey, &names)) return ERROR_INVALID_PARAMETER;
  path.insert(path.end(), names.begin(), names.end());
  if (!FindKey(root, path)) return ERROR_FILE_NOT_FOUND;
  return NewHandle(root, path, result);
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* keyClass, DWORD options,
                     DWORD access, void* security, HKEY* result, DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(RegLock);
  int root = 0;
  std::vector<std::string> path, names;
  bool created = false;
  LONG r = ModifyStore([&](bool* changed) {
    LONG k = KeyOfHandle(key, &root, &path);
    if (k != ERROR_SUCCESS) return k;
    RegKeyNode* node = FindKey(root, path);
    if (!node) return (LONG)ERROR_KEY_DELETED;
    if (!SplitKeyPath(subKey, &names)) return (LONG)ERROR_INVALID_PARAMETER;
    if (path.size() + names.size() > MaxKeyDepth) return (LONG)ERROR_INVALID_PARAMETER;
    for (const std::string& n : names) {
      RegKeyNode* next = FindSubkey(node, n);
      if (!next) {
        next = AddSubkey(node, n);
        created = true;
      }
      node = next;
    }
    *changed = created;
    return (LONG)ERROR_SUCCESS;
  });
  if (r != ERROR_SUCCESS) return r;
  path.insert(path.end(), names.begin(), names.end());
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return NewHandle(root, path, result);
}

LONG RegCloseKey(HKEY key) {
  if (key >= HKEY_CLASSES_ROOT && key <= HKEY_DYN_DATA) return ERROR_SUCCESS;
  std::lock_guard<std::recursive_mutex> lock(RegLock);
  if (key < FirstKeyHandle || key >= FirstKeyHandle + (HKEY)MaxOpenKeys || !KeyTable[key - FirstKeyHandle].used)
    return ERROR_INVALID_HANDLE;
  KeyTable[key - FirstKeyHandle] = OpenKey();
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize) {
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(RegLock);
  Refresh();
  RegKeyNode* node;
  LONG r = NodeOfHandle(key, &node);
  if (r != ERROR_SUCCESS) return r;
  RegValue* value = FindValue(node, valueName ? valueName : "");
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (type) *type = value->type;
  DWORD size = (DWORD)value->data.size();
  if (data) {
    if (*dataSize < size) {
      *dataSize = size;
      return ERROR_MORE_DATA;
    }
    memcpy(data, value->data.data(), size);
  }
  if (dataSize) *dataSize = size;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize) {
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::recursive_mutex> lock(RegLock);
  std::string name = RegName(valueName ? valueName : "");
  std::string bytes(data ? (const char*)data : "", data ? dataSize : 0);
  return ModifyStore([&](bool* changed) {
    RegKeyNode* node;
    LONG r = NodeOfHandle(key, &node);
    if (r != ERROR_SUCCESS) return r;
    RegValue* value = FindValue(node, name);
    if (value && value->type == type && value->data == bytes) return (LONG)ERROR_SUCCESS;
    if (!value) {
      node->values.push_back(RegValue{name, type, bytes});
    } else {
      value->type = type;
      value->data = bytes;
    }
    *changed = true;
    return (LONG)ERROR_SUCCESS;
  });
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
  std::lock_guard<std::recursive_mutex> lock(RegLock);
  std::string name = valueName ? valueName : "";
  return ModifyStore([&](bool* changed) {
    RegKeyNode* node;
    LONG r = NodeOfHandle(key, &node);
    if (r != ERROR_SUCCESS) return r;
    for (size_t i = 0; i < node->values.size(); i++) {
      if (_mbsicmp(node->values[i].name.c_str(), name.c_str()) != 0) continue;
      node->values.erase(node->values.begin() + (long)i);
      *changed = true;
      return (LONG)ERROR_SUCCESS;
    }
    return (LONG)ERROR_FILE_NOT_FOUND;
  });
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
  std::lock_guard<std::recursive_mutex> lock(RegLock);
  return ModifyStore([&](bool* changed) {
    int root;
    std::vector<std::string> path, names;
    LONG r = KeyOfHandle(key, &root, &path);
    if (r != ERROR_SUCCESS) return r;
    if (!FindKey(root, path)) return (LONG)ERROR_KEY_DELETED;
    if (!SplitKeyPath(subKey, &names)) return (LONG)ERROR_INVALID_PARAMETER;
    path.insert(path.end(), names.begin(), names.end());
    if (path.empty()) return (LONG)ERROR_ACCESS_DENIED;  // a root stays
    RegKeyNode* node = FindKey(root, path);
    if (!node) return (LONG)ERROR_FILE_NOT_FOUND;
    // As on the NT family: only a key without subkeys goes.
    if (!node->subkeys.empty()) return (LONG)ERROR_ACCESS_DENIED;
    RegKeyNode* parent = FindKey(root, std::vector<std::string>(path.begin(), path.end() - 1));
    for (size_t i = 0; i < parent->subkeys.size(); i++) {
      if (parent->subkeys[i].get() != node) continue;
      parent->subkeys.erase(parent->subkeys.begin() + (long)i);
      break;
    }
    *changed = true;
    return (LONG)ERROR_SUCCESS;
  });
}
