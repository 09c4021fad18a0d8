// String tables 1-19 of the player, the installer and the uninstaller. The
// source is UTF-8; the tree is compiled for code page 932, so these literals
// are Shift-JIS in the program. An entry that must be empty holds a single
// line break: it loads as one character and the control-character cut
// empties it.
#include "resources/string_table.h"

#include "core/base/build.h"

#define TARVI_TITLE "tarvi"
#define APP_PATHS "2:\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\NAVRE.EXE\\"
#define EMPTY_ENTRY "\n"

const char* const NavreStrings[20] = {
    nullptr,
    TARVI_TITLE,                                     // 1 caption
    "800", "600",                                    // 2, 3 script area
    "42000", "30096",                                // 4, 5 variable counts
    "INIT.SO4",                                      // 6 first script
    "NAVRE.DAT", "NAVRE.LST",                        // 7, 8 archive
    APP_PATHS "Path",                                // 9 install directory
    "1632", "1204",                                  // 10, 11 text surface
    "NAVRE.VER",                                     // 12 version file
    "1632", "1204",                                  // 13, 14 choice layers
    APP_PATHS "CDROM",                               // 15 CD-ROM directory
    TARVI_TITLE,                                     // 16 disc prompt caption
    "【ＧＡＭＥＤＩＳＣ】を入れてください(ドライブを指定して下さい)",  // 17 disc prompt
    "NAVRE.TAG",                                     // 18 archive attributes
    "TARVI_NAVRE_MAIN",                              // 19 mutex
};

const char* const SetupStrings[20] = {
    nullptr,
    "【" TARVI_TITLE "】セットアップ",
    "800", "600",
    "42000", "30096",
    "SETUP.SO4",
    "NAVRE.DAT", "NAVRE.LST",
    EMPTY_ENTRY,
    "800", "600",
    EMPTY_ENTRY,
    "800", "600",
    EMPTY_ENTRY,
    "セットアップ",
    "【ＧＡＭＥＤＩＳＣ】の入っているドライブを指定して下さい。",
    "NAVRE.TAG",
    "TARVI_NAVRE_SETUP",
};

const char* const PeldrinStrings[20] = {
    nullptr,
    "【" TARVI_TITLE "】アンインストール",
    "800", "600",
    "42000", "30096",
    "UNINST.SO4",
    "NAVRS.DAT", "NAVRS.LST",
    APP_PATHS "Path",
    "800", "600",
    EMPTY_ENTRY,
    "800", "600",
    EMPTY_ENTRY,
    "セットアップ",
    "【ＧＡＭＥＤＩＳＣ】の入っているドライブを指定して下さい。",
    "NAVRS.TAG",
    "TARVI_NAVRE_PELDRIN",
};

int LoadStringA(UINT id, char* buffer, int bufferMax) {
  if (!buffer || bufferMax <= 0) return 0;
  buffer[0] = 0;
  if (!CurrentBuild || !CurrentBuild->stringTable || id < 1 || id > (UINT)ConfigEntryCount) return 0;
  const char* s = CurrentBuild->stringTable[id];
  if (!s) return 0;
  int n = 0;
  while (s[n] && n < bufferMax - 1) {
    buffer[n] = s[n];
    n++;
  }
  buffer[n] = 0;
  return n;
}
