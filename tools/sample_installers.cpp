// Writes the sample for the installer and the uninstaller: one folder that
// holds the installer's archive (NAVRE.DAT, .LST, .TAG, as the installer's
// built-in configuration names them) with its first script SETUP.SO4, and
// the uninstaller's own archive (NAVRS.DAT, .LST, .TAG) with UNINST.SO4.
// Neither program needs a configuration file: their built-in tables name
// these archives and scripts.
//
// The installer's script shows a message, writes INSTALL.DAT (a stand-in for
// the files a real installer copies) and ends; the uninstaller's shows a
// message, deletes INSTALL.DAT when it is there and ends. Each runs headless
// to its end in a few virtual seconds.
//
//   sample_installers OUTDIR
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/lzss.h"
#include "tests/support/archive_writer.h"
#include "tests/support/script_builder.h"

using namespace sb;

static constexpr uint16_t OpWait = 8, OpMes = 9, OpSetTextArea = 10, OpExistFile = 45, OpSaveVars = 46;
static constexpr uint16_t OpDeleteFile = 70;
static constexpr uint32_t Marker = 100, Present = 101;
static constexpr int32_t ShowMs = 1500;
static const char MarkerFile[] = "INSTALL.DAT";

static void ShowMessage(Script& s, const char* text) {
  s.Op(OpSetTextArea).Value(0).Value(40).Value(480).Value(720).Value(96);
  s.Op(OpMes).Value(0).Str(text);
  s.Op(OpWait).Value(ShowMs);
}

static std::vector<uint8_t> SetupScript() {
  Script s;
  ShowMessage(s, "tarvi のインストーラーのサンプルです。INSTALL.DAT を書いて終わります。");
  s.Op(0x200).Ref(Marker).Value(1);
  s.Op(OpSaveVars).Ref(Marker).Value(1).Str(MarkerFile);
  s.End();
  return s.Build();
}

static std::vector<uint8_t> UninstScript() {
  Script s;
  ShowMessage(s, "tarvi のアンインストーラーのサンプルです。INSTALL.DAT を消して終わります。");
  s.Op(OpExistFile).Ref(Present).Str(MarkerFile);
  s.Op(0x24E).LabelRef("done").Value(Var(Present) == 0);
  s.Op(OpDeleteFile).Str(MarkerFile);
  s.Label("done");
  s.End();
  return s.Build();
}

// A first script is always read packed, as the data tools store it.
static bool Pack(const std::vector<uint8_t>& text, std::vector<uint8_t>* out) {
  out->assign(text.size() + text.size() / 8 + 64, 0);
  DWORD size = LzssEncode(text.data(), (DWORD)text.size(), out->data(), (DWORD)out->size());
  if (size == 0) return false;
  // The data tools store the body's length in the first word, which is what
  // marks a file as packed; the engine's encoder stores the total.
  DWORD body = size - LzssHeaderSize;
  for (int i = 0; i < 4; i++) (*out)[i] = (uint8_t)(body >> (8 * i));
  out->resize(size);
  return true;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::vector<uint8_t> setup, uninst;
  if (!Pack(SetupScript(), &setup) || !Pack(UninstScript(), &uninst)) {
    std::fprintf(stderr, "sample_installers: packing a script failed\n");
    return 1;
  }
  TestArchive player, own;
  player.Add("SETUP.SO4", setup);
  own.Add("UNINST.SO4", uninst);
  WriteArchiveFiles(player, dir.string(), "NAVRE");
  WriteArchiveFiles(own, dir.string(), "NAVRS");
  for (const char* name : {"NAVRE.DAT", "NAVRE.LST", "NAVRE.TAG", "NAVRS.DAT", "NAVRS.LST", "NAVRS.TAG"}) {
    if (!std::filesystem::exists(dir / name)) {
      std::fprintf(stderr, "sample_installers: cannot write into %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
