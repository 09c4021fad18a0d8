// The folder browser's dialog: its template, the listing of a folder or of
// the drives, and moving through them.
#include "platform/toolkit/folder_browser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/files.h"
#include "platform/kernel/path.h"
#include "platform/kernel/sjis.h"
#include "platform/toolkit/dialog.h"
#include "platform/windows/box.h"

namespace {

const DialogItemTemplate Items[] = {
    {FolderBrowserTitle, ItemStatic, 0, "", 8, 6, 204, 18},
    {FolderBrowserEdit, ItemEdit, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, "", 8, 26, 204, 12},
    {FolderBrowserList, ItemList, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP, "", 8, 42,
     204, 100},
    {IDOK, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 108, 148, 50, 14},
    {IDCANCEL, ItemButton, WS_TABSTOP, "ｷｬﾝｾﾙ", 162, 148, 50, 14},
};
const DialogTemplate Template{FolderBrowserId, "", "ＭＳ Ｐゴシック", 9, 220, 168, Items,
                              (int)(sizeof Items / sizeof Items[0])};

struct State {
  const char* title;
  std::string folder;  // ends in a backslash
  std::vector<std::string> entries;
  char* out;
};
State* Current = nullptr;

bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string WithSlash(std::string p) {
  if (!p.empty() && p.back() != '\\') p += '\\';
  return p;
}

// The folder above `folder` ("" above a drive's root). The last separator
// is found character by character, so a trail byte 0x5C is never taken
// for one.
std::string Parent(const std::string& folder) {
  std::vector<size_t> slashes;
  for (size_t i = 0; i < folder.size(); i++) {
    if (IsSjisLead((unsigned char)folder[i]) && i + 1 < folder.size()) {
      i++;
      continue;
    }
    if (folder[i] == '\\') slashes.push_back(i);
  }
  if (slashes.size() < 2) return "";
  return folder.substr(0, slashes[slashes.size() - 2] + 1);
}

bool IsRoot(const std::string& folder) { return Parent(folder).empty(); }

// A drive's root lists its folders and then the other drives' roots, so a
// person changes drive from there; any other folder lists ".." first.
void Fill(HWND dlg, State* s) {
  s->entries.clear();
  SendDlgItemMessage(dlg, FolderBrowserList, LB_RESETCONTENT, 0, 0);
  bool root = IsRoot(s->folder);
  if (!root) s->entries.push_back("..");
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((s->folder + "*.*").c_str(), &data);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string n = data.cFileName;
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(h, &data));
    FindClose(h);
  }
  s->entries.insert(s->entries.end(), names.begin(), names.end());
  if (root) {
    DWORD drives = GetLogicalDrives();
    for (int i = 0; i < 26; i++) {
      std::string drive = std::string(1, (char)('A' + i)) + ":\\";
      if ((drives & (1u << i)) && toupper((unsigned char)s->folder[0]) != 'A' + i) s->entries.push_back(drive);
    }
  }
  for (const std::string& e : s->entries)
    SendDlgItemMessage(dlg, FolderBrowserList, LB_ADDSTRING, 0, (LPARAM)e.c_str());
  SetDlgItemText(dlg, FolderBrowserEdit, s->folder.c_str());
}

// The path of list entry i.
std::string EntryPath(State* s, int i) {
  if (i < 0 || (size_t)i >= s->entries.size()) return s->folder;
  const std::string& e = s->entries[(size_t)i];
  if (e == "..") return Parent(s->folder);
  if (e.size() == 3 && e[1] == ':' && e[2] == '\\') return e;  // another drive
  return s->folder + e + "\\";
}

LRESULT Proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  State* s = Current;
  if (!s) return FALSE;
  if (msg == WM_INITDIALOG) {
    // The title is the window's caption as well as the line above the list.
    SetDlgItemText(dlg, FolderBrowserTitle, s->title ? s->title : "");
    SetWindowText(dlg, s->title ? s->title : "");
    Fill(dlg, s);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  int id = LoWord((DWORD)wParam);
  WORD code = HiWord((DWORD)wParam);
  if (id == FolderBrowserList) {
    int i = (int)SendDlgItemMessage(dlg, FolderBrowserList, LB_GETCURSEL, 0, 0);
    std::string path = EntryPath(s, i);
    if (code == LBN_DBLCLK) {
      s->folder = path;
      Fill(dlg, s);
    } else if (code == LBN_SELCHANGE) {
      SetDlgItemText(dlg, FolderBrowserEdit, path.c_str());
    }
    return TRUE;
  }
  if (id == IDOK) {
    char path[MAX_PATH];
    GetDlgItemText(dlg, FolderBrowserEdit, path, sizeof path);
    std::string p = path;
    // A folder path is given back without its closing backslash, but a
    // drive's root keeps it.
    while (p.size() > 3 && p.back() == '\\') p.pop_back();
    if (p.empty() || !IsFolder(p)) return TRUE;  // nothing to take: the browser stays
    snprintf(s->out, MAX_PATH, "%s", p.c_str());
    EndDialog(dlg, 1);
    return TRUE;
  }
  if (id == IDCANCEL) {
    EndDialog(dlg, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int BrowseForFolder(HWND owner, const char* title, const char* start, char* out) {
  if (!out) return 0;
  State state{title, "", {}, out};
  std::string folder = start ? start : "";
  while (!folder.empty() && !IsFolder(folder)) folder = Parent(WithSlash(folder));
  if (folder.empty()) {
    char cwd[MAX_PATH];
    folder = GetCurrentDirectoryA(sizeof cwd, cwd) && strlen(cwd) >= 3 ? std::string(cwd, 3) : "C:\\";
  }
  state.folder = WithSlash(folder);
  State* outer = Current;
  Current = &state;
  LRESULT r = DialogBoxIndirectParam(0, &Template, owner, Proc, 0);
  Current = outer;
  return r == 1 ? 1 : 0;
}
