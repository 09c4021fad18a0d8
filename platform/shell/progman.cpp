// The Program Manager's groups and items as freedesktop menu entries; see
// progman.h.
#include "platform/shell/progman.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/kernel/process.h"
#include "platform/kernel/sjis.h"
#include "platform/kernel/system.h"
#include "platform/shell/shell.h"

static std::string CurrentGroup;  // folder name of the group last created or shown
static std::vector<std::string> Log;

const std::vector<std::string>& ProgmanLog() { return Log; }

void ProgmanReset() {
  CurrentGroup.clear();
  Log.clear();
}

std::string ProgmanMenuFolder() {
  std::string base = UserBaseFolder("XDG_DATA_HOME", ".local/share");
  return base.empty() ? base : base + "/applications";
}

struct Command {
  std::string name;
  std::vector<std::string> args;  // Shift-JIS, unquoted
  std::vector<std::string> raw;   // the same with their quotes (a command line keeps them)
};

// Parses "[Name(arg,arg)][Name2]..." stepping over double-byte characters,
// whose trail bytes may look like brackets. 0 on a malformed string.
static int ParseCommands(const char* text, std::vector<Command>* out) {
  const char* p = text;
  auto skipBlanks = [&]() {
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') p++;
  };
  skipBlanks();
  if (!*p) return 0;
  while (*p) {
    if (*p != '[') return 0;
    p++;
    Command c;
    while (*p && *p != '(' && *p != ']') c.name += *p++;
    while (!c.name.empty() && c.name.back() == ' ') c.name.pop_back();
    if (*p == '(') {
      p++;
      std::string arg, raw;
      bool quoted = false;
      auto trimmed = [](const std::string& t) {
        size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
        return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
      };
      for (;;) {
        if (!*p) return 0;
        int len = SjisCharLen(p);
        if (len == 2) {
          arg.append(p, 2);
          raw.append(p, 2);
          p += 2;
          continue;
        }
        char ch = *p++;
        if (ch == '"') {
          quoted = !quoted;
          raw += ch;
        } else if (!quoted && (ch == ',' || ch == ')')) {
          c.args.push_back(trimmed(arg));
          c.raw.push_back(trimmed(raw));
          arg.clear();
          raw.clear();
          if (ch == ')') break;
        } else {
          arg += ch;
          raw += ch;
        }
      }
      skipBlanks();
    }
    if (*p != ']') return 0;
    p++;
    out->push_back(c);
    skipBlanks();
  }
  return 1;
}

// A group or item name as one host file name component.
static int FileComponent(const std::string& sjis, std::string* out) {
  if (!SjisToUtf8(sjis.c_str(), out) || out->empty() || *out == "." || *out == "..") return 0;
  for (char& ch : *out)
    if (ch == '/' || (unsigned char)ch < 0x20) ch = '_';
  return 1;
}

static std::string GroupFolder(const std::string& group) { return ProgmanMenuFolder() + "/" + group; }

static bool IsFolder(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool MakeFolders(const std::string& p) {
  for (size_t i = 1; i <= p.size(); i++)
    if (i == p.size() || p[i] == '/') {
      std::string part = p.substr(0, i);
      if (!IsFolder(part) && mkdir(part.c_str(), 0755) != 0) return false;
    }
  return true;
}

// One argument of a desktop entry's Exec line, quoted when it must be, with
// the entry format's own escapes applied on top.
static std::string ExecArg(const std::string& arg) {
  static const char Reserved[] = " \t\n\"'\\><~|&;$*?#()`";
  bool quote = arg.empty() || arg.find_first_of(Reserved) != std::string::npos;
  std::string s;
  if (quote) s += '"';
  for (char ch : arg) {
    if (quote && (ch == '"' || ch == '`' || ch == '$' || ch == '\\')) s += '\\';
    if (ch == '%') s += '%';
    s += ch;
  }
  if (quote) s += '"';
  std::string escaped;
  for (char ch : s) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
  return escaped;
}

static std::string RunningBinaryFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = 0;
  std::string p(buf);
  return p.substr(0, p.rfind('/'));
}

// The folder part of a Windows path, without its last "\" (double-byte aware).
static std::string WinFolderOf(const std::string& path, std::string* leaf) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size();) {
    int len = SjisCharLen(path.c_str() + i);
    if (len == 0) break;
    if (len == 1 && (path[i] == '\\' || path[i] == ':')) cut = i;
    i += (size_t)len;
  }
  if (leaf) *leaf = cut == std::string::npos ? path : path.substr(cut + 1);
  if (cut == std::string::npos) return "";
  return path[cut] == ':' ? path.substr(0, cut + 1) + "\\" : path.substr(0, cut);
}

int LauncherExec(const std::vector<std::string>& words, std::string* exec) {
  if (words.empty() || words[0].empty()) return 0;
  std::string folder = WinFolderOf(words[0], nullptr);
  std::string own = OwnProgramFor(words[0]);
  if (!own.empty()) {
    std::string game;
    if (folder.empty()) game = GetGameFolder();
    else if (!WinPathToHost(folder.c_str(), &game, ResolveNewLeaf)) return 0;
    *exec = ExecArg(RunningBinaryFolder() + "/" + own) + " --game-dir " + ExecArg(game);
    for (size_t i = 1; i < words.size(); i++) {
      std::string u;
      if (!SjisToUtf8(words[i].c_str(), &u)) return 0;
      *exec += " " + ExecArg(u);
    }
    return 1;
  }
  std::string host;
  if (!WinPathToHost(words[0].c_str(), &host, ResolveNewLeaf)) return 0;
  *exec = "xdg-open " + ExecArg(host);
  return 1;
}

// A Windows path made absolute and plain ("." and ".." gone), for
// comparing folders.
static int PlainWinPath(const char* path, std::string* out) {
  WinPath parsed;
  if (!ParseWinPath(path, &parsed)) return 0;
  *out = WinPathText(parsed);
  return 1;
}

static bool IsLinkName(const std::string& path) {
  return path.size() > 4 && _mbsicmp(path.c_str() + path.size() - 4, ".lnk") == 0;
}

// The menu folder (a host path) that stands for a Windows folder at or below
// the start menu: "<menu folder>/Programs/Game" for "...\Start Menu\Programs\Game".
// `below` requires a folder strictly below the start menu, never the menu
// folder itself. "" for other folders.
static std::string MenuTwinFolder(const std::string& folder, bool below) {
  for (int menu : {CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU}) {
    char start[MAX_PATH];
    std::string plain;
    if (!LookUpSpecialFolder(menu, start) || !PlainWinPath(start, &plain)) continue;
    size_t n = plain.size();
    if (folder.size() < n || _mbsnicmp(folder.c_str(), plain.c_str(), n) != 0 ||
        (folder.size() > n && folder[n] != '\\') || (below && folder.size() == n))
      continue;
    // The subfolders below the start menu, as menu subfolders.
    std::string sub;
    for (size_t i = n; i < folder.size(); i++) sub += folder[i] == '\\' ? '/' : folder[i];
    std::string subUtf8, menuFolder = ProgmanMenuFolder();
    if (menuFolder.empty() || !SjisToUtf8(sub.c_str(), &subUtf8)) return "";
    return menuFolder + subUtf8;
  }
  return "";
}

// Where the launcher of a shortcut saved at `link` (a Windows path) stands,
// as a host path: beside the link on the desktop, in the menu folder's
// matching subfolder below the start menu; "" elsewhere. `nameUtf8`
// receives the launcher's name (the link's without ".lnk").
static std::string LauncherPathFor(const char* link, std::string* nameUtf8) {
  std::string plain, leaf;
  if (!PlainWinPath(link, &plain)) return "";
  std::string linkFolder = WinFolderOf(plain, &leaf);
  size_t dot = leaf.rfind('.');
  std::string name = leaf.substr(0, dot == std::string::npos ? leaf.size() : dot);
  std::string file;
  if (!FileComponent(name, &file) || !SjisToUtf8(name.c_str(), nameUtf8)) return "";
  char desktop[MAX_PATH];
  std::string desktopPlain, desktopHost;
  if (LookUpSpecialFolder(CSIDL_DESKTOPDIRECTORY, desktop) && PlainWinPath(desktop, &desktopPlain) &&
      _mbsicmp(linkFolder.c_str(), desktopPlain.c_str()) == 0 && WinPathToHost(desktop, &desktopHost))
    return desktopHost + "/" + file + ".desktop";
  std::string menu = MenuTwinFolder(linkFolder, false);
  return menu.empty() ? menu : menu + "/" + file + ".desktop";
}

// Writes a launcher's text where it belongs, marked executable (desktops
// start only launchers so marked).
static int PutLauncher(const std::string& dest, const std::string& text) {
  if (!MakeFolders(dest.substr(0, dest.rfind('/')))) return 0;
  if (!WriteHostFileAtomic(dest, text.data(), text.size())) return 0;
  chmod(dest.c_str(), 0755);
  return 1;
}

int WriteShortcutLauncher(const char* link, const char* target, const char* workingDir) {
  std::string nameUtf8;
  std::string dest = LauncherPathFor(link, &nameUtf8);
  if (dest.empty()) return 1;  // elsewhere the link is all there is
  std::string exec;
  std::string quoted = std::string("\"") + target + "\"";
  if (!LauncherExec(SplitCommandLine(quoted.c_str()), &exec)) return 0;
  std::string text = "[Desktop Entry]\nType=Application\nName=" + nameUtf8 + "\nExec=" + exec + "\n";
  std::string dir;
  if (workingDir && *workingDir && WinPathToHost(workingDir, &dir, ResolveNewLeaf)) text += "Path=" + dir + "\n";
  text += "Terminal=false\n";
  return PutLauncher(dest, text);
}

static bool IsRegularFile(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The launcher of a link about to be deleted or moved: its host path when
// `name` is a link that has one, else "".
static std::string ExistingLauncherOf(const char* name, std::string* nameUtf8) {
  if (!IsLinkName(name)) return "";
  std::string launcher = LauncherPathFor(name, nameUtf8);
  return IsRegularFile(launcher) ? launcher : "";
}

BOOL DeleteFileWithLauncher(const char* name) {
  std::string nameUtf8;
  std::string launcher = ExistingLauncherOf(name, &nameUtf8);
  if (!DeleteFileA(name)) return FALSE;
  if (!launcher.empty()) unlink(launcher.c_str());
  return TRUE;
}

// A launcher's text with its Name line replaced.
static std::string Renamed(const std::string& text, const std::string& nameUtf8) {
  std::string out;
  size_t at = 0;
  bool done = false;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (!done && text.compare(at, 5, "Name=") == 0) {
      out += "Name=" + nameUtf8 + "\n";
      done = true;
    } else {
      out.append(text, at, end - at);
    }
    at = end;
  }
  return out;
}

BOOL MoveFileWithLauncher(const char* from, const char* to) {
  std::string oldName;
  std::string launcher = ExistingLauncherOf(from, &oldName);
  if (!MoveFileA(from, to)) return FALSE;
  if (launcher.empty()) return TRUE;
  // The launcher follows its link under the link's new name, its command
  // unchanged; where links get none it goes.
  std::string newName;
  std::string dest = IsLinkName(to) ? LauncherPathFor(to, &newName) : "";
  std::string text;
  if (!dest.empty() && ReadHostFile(launcher, &text) && PutLauncher(dest, Renamed(text, newName)) &&
      dest == launcher)
    return TRUE;
  unlink(launcher.c_str());
  return TRUE;
}

// Removes a host folder and what is in it (all of it, or with
// `launchersOnly` the launchers, .desktop files, only), then the folder if
// that left it empty. Links are removed, never followed. 1 when the folder
// is gone.
static int RemoveTree(const std::string& folder, bool launchersOnly) {
  DIR* d = opendir(folder.c_str());
  if (!d) return 0;
  std::vector<std::string> names;
  while (dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
  closedir(d);
  for (const std::string& n : names) {
    std::string p = folder + "/" + n;
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) continue;
    bool launcher = n.size() > 8 && n.compare(n.size() - 8, 8, ".desktop") == 0 && S_ISREG(st.st_mode);
    if (S_ISDIR(st.st_mode)) RemoveTree(p, launchersOnly);
    else if (launcher || !launchersOnly) unlink(p.c_str());
  }
  return rmdir(folder.c_str()) == 0;
}

BOOL RemoveDirectoryWithLaunchers(const char* path) {
  std::string plain, menu;
  if (PlainWinPath(path, &plain)) menu = MenuTwinFolder(plain, true);
  if (!RemoveDirectoryA(path)) return FALSE;
  // The folder held no link any more, so its menu folder holds no launcher
  // that still has one.
  if (!menu.empty()) RemoveTree(menu, true);
  return TRUE;
}

static int AddItem(const Command& c) {
  const std::vector<std::string>& a = c.args;
  if (CurrentGroup.empty() || a.empty() || a[0].empty()) return 0;
  // The command line with its quotes, so a quoted path with blanks stays whole.
  std::vector<std::string> words = SplitCommandLine(c.raw[0].c_str());
  if (words.empty()) return 0;
  std::string leaf;
  std::string folder = WinFolderOf(words[0], &leaf);
  std::string name = a.size() > 1 && !a[1].empty() ? a[1] : leaf.substr(0, leaf.find('.'));
  std::string file, nameUtf8;
  if (!FileComponent(name, &file) || !SjisToUtf8(name.c_str(), &nameUtf8)) return 0;

  std::string exec;
  if (!LauncherExec(words, &exec)) return 0;
  std::string text = "[Desktop Entry]\nType=Application\nName=" + nameUtf8 + "\nExec=" + exec + "\n";
  std::string dir;
  if (a.size() > 6 && !a[6].empty() && WinPathToHost(a[6].c_str(), &dir, ResolveNewLeaf)) text += "Path=" + dir + "\n";
  text += "Terminal=false\n";
  std::string path = GroupFolder(CurrentGroup) + "/" + file + ".desktop";
  return WriteHostFileAtomic(path, text.data(), text.size());
}

// The start menu's program folder `group` (Shift-JIS, one name) with its
// contents and the launchers of its links. 1 when there was one.
static int RemoveStartMenuGroup(const std::string& group, bool common) {
  char programs[MAX_PATH];
  std::string programsPlain, plain, leaf, host;
  if (!LookUpSpecialFolder(common ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS, programs) ||
      !PlainWinPath(programs, &programsPlain))
    return 0;
  std::string folder = programsPlain + "\\" + group;
  // One folder directly in the programs folder, never one a name with
  // separators or dots reaches elsewhere.
  if (!PlainWinPath(folder.c_str(), &plain) ||
      _mbsicmp(WinFolderOf(plain, &leaf).c_str(), programsPlain.c_str()) != 0 ||
      !WinPathToHost(plain.c_str(), &host, ResolveExisting) || !IsFolder(host))
    return 0;
  std::string menu = MenuTwinFolder(plain, true);
  int removed = RemoveTree(host, false);
  if (!menu.empty()) RemoveTree(menu, true);
  return removed;
}

static int RunCommand(const Command& c) {
  if (ProgmanMenuFolder().empty()) return 0;  // no per-user menu folder to keep groups in
  const char* n = c.name.c_str();
  std::string group;
  if (_mbsicmp(n, "CreateGroup") == 0) {
    if (c.args.empty() || !FileComponent(c.args[0], &group) || !MakeFolders(GroupFolder(group))) return 0;
    CurrentGroup = group;
    return 1;
  }
  if (_mbsicmp(n, "ShowGroup") == 0) {
    if (c.args.empty() || !FileComponent(c.args[0], &group) || !IsFolder(GroupFolder(group))) return 0;
    CurrentGroup = group;
    return 1;
  }
  if (_mbsicmp(n, "AddItem") == 0) return AddItem(c);
  if (_mbsicmp(n, "DeleteItem") == 0) {
    std::string item;
    if (CurrentGroup.empty() || c.args.empty() || !FileComponent(c.args[0], &item)) return 0;
    return unlink((GroupFolder(CurrentGroup) + "/" + item + ".desktop").c_str()) == 0;
  }
  if (_mbsicmp(n, "DeleteGroup") == 0) {
    if (c.args.empty() || !FileComponent(c.args[0], &group)) return 0;
    bool common = c.args.size() > 1 && c.args[1] == "1";
    // Both forms a group takes here: the menu folder of its items, and the
    // start menu's folder of that name with the shortcuts a script saved
    // there and their launchers.
    int removed = RemoveTree(GroupFolder(group), false);
    if (RemoveStartMenuGroup(c.args[0], common)) removed = 1;
    if (!removed) return 0;
    if (group == CurrentGroup) CurrentGroup.clear();
    return 1;
  }
  // Commands that mean nothing for menu entries succeed as a Program
  // Manager would: leaving it, reloading a group, and marking an item to be
  // replaced (the next AddItem of that name writes over its entry).
  for (const char* done : {"ExitProgman", "Reload", "ReplaceItem"})
    if (_mbsicmp(n, done) == 0) return 1;
  return 0;
}

int ProgmanServe(const char* commands) {
  if (PlatformIsHeadless()) Log.push_back(SjisToUtf8Lossy(commands));
  std::vector<Command> list;
  if (!ParseCommands(commands, &list)) return 0;
  for (const Command& c : list)
    if (!RunCommand(c)) return 0;
  return 1;
}
