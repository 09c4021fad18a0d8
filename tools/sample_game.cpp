// Writes the sample game that the README's run command plays: a
// configuration file, a picture, a short tune and a first script. The script
// counts in a loop, expands the result into string variables, fades its
// window's red down to half brightness step by step, sets its key and menu
// events, loads the picture (four coloured stripes in the engine's 256-colour
// format) into an off-screen record and dissolves it into the window at
// (40, 40), plays the tune (TUNE.MID) when the folder has it, shows a
// Japanese message at the bottom and waits for a click or Return (a minute at
// most: then the timer event lets the wait end by itself, so a headless run
// goes on), clears the message, and offers two choices: the second turns the
// window blue. A second choice screen follows that F1 (a key of the select
// key table) ends, turning the window yellow (each screen gives up after a
// minute too, through the same timer event). Then it shows the window for a
// few seconds and ends. Space turns the window green (the key event); closing
// the window (the menu event, id 0xFFFE) writes the id to MENU.DAT and ends.
// The script is assembled with the test script builder and packed with the
// engine's own LZSS encoder, exactly as a game's files are stored.
//
//   sample_game OUTDIR [SHOWMS]   writes OUTDIR/NAVRE.cfg, OUTDIR/INIT.SO4,
//                                 OUTDIR/SAMPLE.GRP and OUTDIR/TUNE.MID;
//                                 SHOWMS: how long the last window shows
//                                 (the real-window tests hold it for minutes)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/lzss.h"
#include "tests/support/picture_writers.h"
#include "tests/support/midi_writer.h"
#include "tests/support/script_builder.h"

using namespace sb;

// Variables and strings the script uses.
static constexpr uint32_t Counter = 100;
static constexpr uint32_t Sum = 101;
static constexpr uint32_t Limit = 102;
static constexpr uint32_t MenuId = 103;
static constexpr uint32_t Level = 104;
static constexpr uint32_t Choice = 105;
static constexpr uint32_t InChoice = 106;  // 1 while a choice screen waits
static constexpr uint32_t HasTune = 105;
static constexpr uint32_t VarFadeStep = 1004;  // 0: the timer's own fade stays still

// Opcodes and values of the commands the showing part uses.
static constexpr uint16_t OpWait = 8, OpSetMenuEvent = 39, OpGetMenuId = 42, OpEventReturn = 43;
static constexpr uint16_t OpSaveVars = 46, OpSetKeyEvent = 168, OpSetKeyMode = 172;
static constexpr uint16_t OpMes = 9, OpSetTextArea = 10, OpClearTextArea = 15, OpClickWait = 17;
static constexpr uint16_t OpAutoClickOn = 18, OpSetTimerEvent = 145, OpClearTimerEvent = 147;
static constexpr uint16_t OpSetTimerInterval = 148;
static constexpr uint16_t OpClearChoices = 20, OpAddTextChoice = 21, OpSelect = 22, OpSetSelectKey = 138;
static constexpr uint16_t OpClearSelectKey = 139, OpReturnPop = 0xEA;
static constexpr int32_t SelectWaiting = 1 | 2, KeyF1 = 20, F1Value = 3;
// Where the choices stand: left of and above the window's middle, so the
// colour checks of the window tests see the background there.
static constexpr int32_t ChoiceX = 40, ChoiceY = 120, ChoiceW = 300, ChoiceH = 100;
static constexpr uint16_t OpExistFile = 45, OpPlayMidi = 107;
static constexpr int32_t ClickWaitPasses = 60000 / 55;
static constexpr uint16_t OpSetPalette = 0x101, OpSetPaletteLevel = 0x103, OpSetPaletteFlag = 0x115;
static constexpr int32_t KeySpace = 0x20, KeyPress = 1, HalfLevel = 128, ShowMs = 20000;
static constexpr int32_t NoFade = 256, FadeStep = 8, FadeStepMs = 55;
// The picture: an off-screen record, its file, and where it is dissolved in.
static constexpr uint16_t OpCreateWindow = 2, OpLoadPic = 4, OpCopy = 7;
static constexpr int32_t PictureRecord = 1, PictureW = 160, PictureH = 120, PictureX = 40, PictureY = 40;
static constexpr int32_t PaletteApply = 1, Dissolve = 1, NoKey = -1, GivenPosition = 1;
static constexpr uint32_t PaletteVars = 200;
static const char PictureName[] = "SAMPLE.GRP";
// Stripes of palette entries 20-23 (0x00RRGGBB): green, blue, yellow, cyan.
static constexpr int StripeFirst = 20;
static constexpr uint32_t StripeColours[4] = {0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF};

// Waits in a choice screen of the current choices until one is picked (its
// value in Choice) or a minute has passed (Choice 0).
static void Choose(Script& s) {
  s.Op(0x200).Ref(Choice).Value(0);
  s.Op(0x200).Ref(InChoice).Value(1);
  s.Op(OpSetTimerInterval).Value(ClickWaitPasses);
  s.Op(OpSetTimerEvent).LabelRef("tick");
  s.Op(OpSelect).Ref(Choice).Value(SelectWaiting).Value(0).Value(ChoiceX).Value(ChoiceY).Value(ChoiceW).Value(ChoiceH);
  s.Op(0x200).Ref(InChoice).Value(0);
  s.Op(OpClearTimerEvent);
  // The choices leave the window.
  s.Op(OpSetTextArea).Value(0).Value(ChoiceX).Value(ChoiceY).Value(ChoiceW).Value(ChoiceH);
  s.Op(OpClearTextArea).Value(0);
}

static std::vector<uint8_t> SampleScript(int32_t showMs) {
  Script s;
  s.Op(0x200).Ref(Counter).Value(0);
  s.Op(0x200).Ref(Sum).Value(0);
  s.Op(0x200).Ref(Limit).Value(10);
  s.Label("loop");
  s.Op(0x20C).Ref(Sum).Value(Var(Sum)).Value(Var(Counter));
  s.Op(0x20C).Ref(Counter).Value(Var(Counter)).Value(1);
  s.Op(0x24E).LabelRef("loop").Value(Var(Counter) < Var(Limit));
  // String 0: "合計 45 (１０回)"; string 1 quotes string 0 through a reference.
  s.Op(0x237).Value(0).Value(0).Str("合計 $AR101 ($NR100回)");
  s.Op(0x237).Value(1).Value(0).Str("[`0]");
  // The window's surface is all colour 0, a static entry, which takes the
  // level whenever it is set: the script fades it itself, from full red down
  // to half level in 16 steps.
  s.Op(0x200).Ref(VarFadeStep).Value(0);
  s.Op(OpSetPaletteFlag).Value(0).Value(1);
  s.Op(0x200).Ref(Level).Value(NoFade);
  s.Label("fade");
  s.Op(0x20C).Ref(Level).Value(Var(Level)).Value(-FadeStep);
  s.Op(OpSetPaletteLevel).Value(Var(Level));
  s.Op(OpSetPalette).Value(0).Value(255).Value(0).Value(0);
  s.Op(OpWait).Value(FadeStepMs);
  s.Op(0x24E).LabelRef("fade").Value(Var(Level) > Const(HalfLevel));
  // The events are set as soon as the fade is done, so a close that comes
  // while the picture dissolves in is heard.
  s.Op(OpSetKeyEvent).LabelRef("key");
  s.Op(OpSetKeyMode).Value(KeySpace).Value(KeyPress);
  s.Op(OpSetMenuEvent).LabelRef("menu");
  // The picture: loaded with its palette applied (at the current fade
  // level), then dissolved into the window; the copy waits for its steps.
  s.Op(OpCreateWindow).Value(PictureRecord).Value(0).Value(0).Value(0).Value(PictureW).Value(PictureH).Value(0).Value(0);
  s.Op(OpLoadPic).Value(PictureRecord).Value(NoKey).Value(GivenPosition).Value(0).Value(0).Value(PaletteApply)
      .Ref(PaletteVars).Str(PictureName);
  s.Op(OpCopy).Value(Dissolve).Value(NoKey).Value(PictureRecord).Value(0).Value(0).Value(PictureW).Value(PictureH)
      .Value(0).Value(PictureX).Value(PictureY);
  s.Op(OpSetTimerInterval).Value(ClickWaitPasses);
  s.Op(OpSetTimerEvent).LabelRef("tick");
  // The tune plays once; a copy of the game without it stays silent.
  s.Op(OpExistFile).Ref(HasTune).Str("TUNE.MID");
  s.Op(0x24E).LabelRef("no_tune").Value(Var(HasTune) == 0);
  s.Op(OpPlayMidi).Str("TUNE.MID").Value(1);
  s.Label("no_tune");
  s.Op(OpSetTextArea).Value(0).Value(40).Value(480).Value(720).Value(96);
  s.Op(OpMes).Value(0).Str("tarvi のサンプルです。-クリックか Return で先へ進みます。");
  s.Op(OpClickWait).Value(0);
  s.Op(OpClearTimerEvent);
  s.Op(OpClearTextArea).Value(0);
  // The first choice screen: the second choice turns the window blue.
  s.Op(OpClearChoices);
  s.Op(OpAddTextChoice).Value(1).Str("赤のままにする");
  s.Op(OpAddTextChoice).Value(2).Str("青にする");
  Choose(s);
  s.Op(0x24E).LabelRef("keep").Value(Var(Choice) != Const(2));
  s.Op(OpSetPalette).Value(0).Value(0).Value(0).Value(255);
  s.Label("keep");
  // The second: F1 ends it with its fixed value and turns the window yellow.
  s.Op(OpClearChoices);
  s.Op(OpAddTextChoice).Value(1).Str("F1 で黄色にする");
  s.Op(OpSetSelectKey).Value(KeyF1).Value(F1Value);
  Choose(s);
  s.Op(OpClearSelectKey).Value(KeyF1);
  s.Op(0x24E).LabelRef("shown").Value(Var(Choice) != Const(F1Value));
  s.Op(OpSetPalette).Value(0).Value(255).Value(255).Value(0);
  s.Label("shown");
  s.Op(OpWait).Value(showMs);
  s.End();
  s.Label("tick");
  s.Op(0x24E).LabelRef("tickchoice").Value(Var(InChoice) == Const(1));
  s.Op(OpAutoClickOn);
  s.Op(OpClearTimerEvent);
  s.Op(OpEventReturn);
  // A choice screen nobody answered: it ends with no choice, leaving the
  // event's run state and the choice wait.
  s.Label("tickchoice");
  s.Op(0x200).Ref(InChoice).Value(0);
  s.Op(OpClearTimerEvent);
  s.Op(OpReturnPop).Value(2);
  s.Label("key");
  s.Op(OpSetPalette).Value(0).Value(0).Value(255).Value(0);
  s.Op(OpEventReturn);
  s.Label("menu");
  s.Op(OpGetMenuId).Ref(MenuId);
  s.Op(OpSaveVars).Ref(MenuId).Value(1).Str("MENU.DAT");
  s.End();
  return s.Build();
}

// Entries in the file's line order: 1-8, 18, 9-17, 19. Shift-JIS, CR LF.
static std::string SampleConfig() {
  const char* lines[] = {
      "tarvi sample",        // 1 caption
      "800", "600",          // 2, 3 script area
      "42000", "30096",      // 4, 5 variable counts
      "INIT.SO4",            // 6 first script
      "", "",                // 7, 8 no archive: loose files
      "",                    // 18
      "",                    // 9 no install folder in the registry
      "1632", "1204",        // 10, 11 text surface
      "NAVRE.VER",           // 12 version file
      "1632", "1204",        // 13, 14 choice layers
      "",                    // 15 no CD-ROM folder
      "tarvi sample",        // 16 disc prompt caption
      "【ＧＡＭＥＤＩＳＣ】を入れてください(ドライブを指定して下さい)",  // 17
      "TARVI_*_SAMPLE",      // 19 mutex, named after the program
  };
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Four vertical stripes of entries 20-23; only those entries are marked
// present, so the rest of the palette stays as the script set it.
static std::vector<uint8_t> SamplePicture() {
  TestPicture pic;
  pic.w = PictureW, pic.h = PictureH;
  for (int y = 0; y < PictureH; y++)
    for (int x = 0; x < PictureW; x++) pic.px.push_back((uint8_t)(StripeFirst + x * 4 / PictureW));
  std::vector<uint32_t> colours(256, 0);
  std::vector<bool> present(256, false);
  for (int i = 0; i < 4; i++) colours[StripeFirst + i] = StripeColours[i], present[StripeFirst + i] = true;
  return WriteGrph256(pic, Grph256Header{}, colours, present);
}

static bool WriteFile(const std::filesystem::path& path, const void* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

int main(int argc, char** argv) {
  int32_t showMs = ShowMs;
  if (argc == 3) showMs = (int32_t)std::atol(argv[2]);
  if ((argc != 2 && argc != 3) || showMs <= 0) {
    std::fprintf(stderr, "usage: %s OUTDIR [SHOWMS]\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  std::vector<uint8_t> text = SampleScript(showMs);
  std::vector<uint8_t> packed(text.size() + text.size() / 8 + 64);
  DWORD size = LzssEncode(text.data(), (DWORD)text.size(), packed.data(), (DWORD)packed.size());
  if (size == 0) {
    std::fprintf(stderr, "sample_game: packing the script failed\n");
    return 1;
  }
  // The data tools store the body's length in the first word, which is what
  // marks a file as packed; the engine's encoder stores the total.
  DWORD body = size - LzssHeaderSize;
  for (int i = 0; i < 4; i++) packed[i] = (uint8_t)(body >> (8 * i));
  std::string config = SampleConfig();
  std::vector<uint8_t> picture = SamplePicture();
  // Eight notes, two seconds.
  std::vector<uint8_t> tune = MidiTune(8, 250);
  if (!WriteFile(dir / "INIT.SO4", packed.data(), size) || !WriteFile(dir / "NAVRE.cfg", config.data(), config.size()) ||
      !WriteFile(dir / PictureName, picture.data(), picture.size()) ||
      !WriteFile(dir / "TUNE.MID", tune.data(), tune.size())) {
    std::fprintf(stderr, "sample_game: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
