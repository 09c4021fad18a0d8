// The volume dialog over the headless virtual mixer: what it shows, what
// moving its trackbars, lists and boxes does to the volume control and the
// mixer, by messages and by scripted answers through the mixer lib's row.
#include <gtest/gtest.h>

#include "commands/lib_dispatch.h"
#include "app/wndproc.h"
#include "core/base/script_vars.h"
#include "dialogs/volume_dialog.h"
#include "platform/audio/mixer_lines.h"
#include "platform/media/cd_drive.h"
#include "resources/dialog_templates.h"
#include "sound/volume_control.h"
#include "sound/volume_routes.h"
#include "tests/core/statement_run.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/test_window.h"

using namespace snd;

namespace {

constexpr DWORD Spk = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, LineOut = MIXERLINE_COMPONENTTYPE_DST_LINE;

struct VolumeDialog : SoundTest {
  int mixer = 0;
  DWORD master = 0, line = 0, wave = 0;
  HWND dlg = 0;
  void SetUp() override {
    SoundTest::SetUp();
    // Before the mixer is built: opening the window resets the platform.
    HWND window = sb::OpenTestWindow("VolumeDialogTest", DefWindowProc, 0, 0, 100, 100);
    InstallDialogTemplates();
    DialogClearAnswers();
    DialogLogClear();
    ClearVolumeControl();
    ActiveFlag = 1;
    // A CD drive without a disc: the CD route's settings open its device.
    CdDriveSetSource("/dev/null");
    mixer = VirtualMixerAdd("card");
    master = VirtualMixerVolumeControl(mixer, VirtualMixerAddDestination(mixer, Spk, true, 40000));
    line = VirtualMixerVolumeControl(mixer, VirtualMixerAddDestination(mixer, LineOut, true, 20000));
    wave = VirtualMixerVolumeControl(mixer, VirtualMixerAddSource(mixer, 0, MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT, true, 30000));
    StartVolumeControl(window);
    // Sliders: 0 its own variable, 1 the main volume, 2 the wave volume.
    SetVar(900, 65535);
    SetVolumeSliderVar(0, 900);
    SetVolumeSliderCaption(0, "music");
    SetVolumeSliderKind(1, 1);
    SetVolumeSliderKind(2, 4);
  }
  void TearDown() override {
    EXPECT_EQ(BoxUnscriptedCount(), 0);
    DialogClearAnswers();
    SetDialogInspector(nullptr);
    StopVolumeControl();
    ClearVolumeControl();
    CdDriveSetSource(nullptr);
    ActiveFlag = 0;
    SoundTest::TearDown();
  }
  void Open() {
    dlg = CreateDialogParam(0, 115, 0, VolumeDlgProc, 0);
    ASSERT_NE(dlg, 0u);
  }
  LRESULT Pos(int id) { return SendDlgItemMessage(dlg, id, TBM_GETPOS, 0, 0); }
  // The player drags trackbar `id` to `pos`.
  void Drag(int id, int pos, WORD code = TB_THUMBTRACK) {
    SendDlgItemMessage(dlg, id, TBM_SETPOS, 1, pos);
    SendMessage(dlg, WM_HSCROLL, MakeWParam(code, (WORD)pos), (LPARAM)GetDlgItem(dlg, id));
  }
  void Choose(int list, int index) {
    SendDlgItemMessage(dlg, list, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessage(dlg, WM_COMMAND, MakeWParam((WORD)list, CBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, list));
  }
};

}  // namespace

TEST_F(VolumeDialog, ShowsTheControlsState) {
  VolumeSourceOf(VolumeWave)->noRestore = 1;
  Open();
  EXPECT_EQ(VolumeDialogWindow(), dlg);
  struct Row {
    int trackbar, list, check, entries;
    int source;
  } rows[] = {{1019, 1020, 1032, 10, VolumeMain}, {1033, 1034, 1035, 14, VolumeCdda},
              {1036, 1037, 1038, 13, VolumeMidi}, {1039, 1040, 1041, 13, VolumeWave}};
  for (const Row& r : rows) {
    const VolumeSourceState* v = VolumeSourceOf(r.source);
    EXPECT_EQ(SendDlgItemMessage(dlg, r.trackbar, TBM_GETRANGEMAX, 0, 0), 1000);
    EXPECT_EQ(Pos(r.trackbar), v->slider) << r.trackbar;
    EXPECT_EQ(SendDlgItemMessage(dlg, r.list, CB_GETCOUNT, 0, 0), r.entries) << r.list;
    EXPECT_EQ(SendDlgItemMessage(dlg, r.list, CB_GETCURSEL, 0, 0), v->route) << r.list;
    EXPECT_EQ(IsDlgButtonChecked(dlg, r.check), v->noRestore ? 0u : 1u) << r.check;
  }
  EXPECT_EQ(Pos(1019), 40000 * 1000 / 65535);
  // Each entry sits at its route number.
  char text[256];
  SendDlgItemMessage(dlg, 1034, CB_GETLBTEXT, 2, (LPARAM)text);
  EXPECT_STREQ(text, "CD-ROMドライブ内部のボリュームをコントロールする");
  SendDlgItemMessage(dlg, 1040, CB_GETLBTEXT, 1, (LPARAM)text);
  EXPECT_STREQ(text, "ミキサーを使用してボリュームをコントロールする(waveOutSetVolume)");
  SendDlgItemMessage(dlg, 1020, CB_GETLBTEXT, 5, (LPARAM)text);
  EXPECT_STREQ(text, "ミキサーを使用してボリュームをコントロールする(スピーカー,mixerOpen,)");
  SendDlgItemMessage(dlg, 1037, CB_GETLBTEXT, 10, (LPARAM)text);
  EXPECT_STREQ(text, "ミキサーを使用してボリュームをコントロールする(Waveアウト,mixerOpen,)");
  // The sliders: a variable of 65535 stands at 32767; the kinds of sources
  // at their source's slider.
  EXPECT_EQ(SendDlgItemMessage(dlg, 1050, TBM_GETRANGEMAX, 0, 0), 32767);
  EXPECT_EQ(Pos(1050), 32767);
  EXPECT_EQ(Pos(1051), VolumeSourceOf(VolumeMain)->slider);
  EXPECT_EQ(Pos(1052), VolumeSourceOf(VolumeWave)->slider);
  GetDlgItemText(dlg, 1080, text, sizeof text);
  EXPECT_STREQ(text, "music");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1036)));
}

TEST_F(VolumeDialog, TrackbarsMoveTheMixerAndEachOther) {
  ChannelVolumeOf(1)->sourceKind = 1;
  ChannelVolumeOf(1)->sourceArg = 0;
  ChannelVolumeOf(2)->sourceKind = 0;
  Open();
  Drag(1019, 500);
  EXPECT_EQ(VolumeSourceOf(VolumeMain)->slider, 500);
  EXPECT_EQ(VirtualMixerValue(mixer, master), 32768u);
  EXPECT_EQ(Pos(1051), 500);  // the slider of the main volume follows
  Drag(1051, 250);
  EXPECT_EQ(Pos(1019), 250);
  EXPECT_EQ(VirtualMixerValue(mixer, master), VolumeValueOf(VolumeMain));
  Drag(1052, 1000);
  EXPECT_EQ(VirtualMixerValue(mixer, wave), 65535u);
  // A kind-0 slider: its variable, and the channels playing by it.
  Drag(1050, 1000);
  EXPECT_EQ(GetVar(900), 2000);
  EXPECT_EQ(ChannelVolumeOf(1)->base, 2000);
  EXPECT_NE(ChannelVolumeOf(2)->base, 2000);
  // The end of a drag changes nothing.
  Drag(1019, 900, TB_ENDTRACK);
  EXPECT_EQ(VolumeSourceOf(VolumeMain)->slider, 250);
}

TEST_F(VolumeDialog, RoutesAndGiveBack) {
  Open();
  Drag(1019, 500);
  Choose(1020, 3);  // line out: the speakers get their own value back
  EXPECT_EQ(VolumeSourceOf(VolumeMain)->route, 3);
  EXPECT_EQ(VirtualMixerValue(mixer, master), 40000u);
  EXPECT_EQ(VirtualMixerValue(mixer, line), 32768u);
  CheckDlgButton(dlg, 1032, BST_UNCHECKED);
  SendMessage(dlg, WM_COMMAND, MakeWParam(1032, BN_CLICKED), 0);
  EXPECT_EQ(VolumeSourceOf(VolumeMain)->noRestore, 1);
  Choose(1020, 1);  // none: the line keeps the engine's value
  EXPECT_EQ(VirtualMixerValue(mixer, line), 32768u);
  // The CD driver's route warns first, then finds no driver here.
  BoxQueueAnswer(IDOK);
  BoxQueueAnswer(IDOK);
  Choose(1034, 2);
  ASSERT_EQ(BoxLog().size(), 2u);
  EXPECT_EQ(BoxLog()[0].text.rfind((const char*)u8"【CD-ROMドライブ内部のボリュームをコントロールする】場合", 0), 0u);
  EXPECT_EQ(BoxLog()[0].owner, dlg);
  EXPECT_EQ(BoxLog()[1].owner, dlg);
  SendMessage(dlg, WM_COMMAND, MakeWParam(1, BN_CLICKED), 0);
  EXPECT_EQ(VolumeDialogWindow(), 0u);
}

TEST_F(VolumeDialog, FollowsChangesByOtherPrograms) {
  Open();
  VirtualMixerSetValue(mixer, master, 0x2000);
  MSG m;
  while (PeekMessage(&m, 0, MM_MIXM_CONTROL_CHANGE, MM_MIXM_CONTROL_CHANGE, PM_REMOVE)) OnMixerChange(m.wParam, m.lParam);
  EXPECT_EQ(Pos(1019), 0x2000 * 1000 / 65535);
  EXPECT_EQ(Pos(1051), 0x2000 * 1000 / 65535);
}

// The script's row 8 runs the dialog modally: scripted moves reach the
// mixer and the routes come back into the script's variables.
TEST_F(VolumeDialog, ScriptedThroughTheMixerLib) {
  ASSERT_EQ(DialogQueueAction("115 slide 1019 500"), 1);
  ASSERT_EQ(DialogQueueAction("115 select 1020 3"), 1);
  ASSERT_EQ(DialogQueueAction("115 check 1041 0"), 1);
  ASSERT_EQ(DialogQueueAction("115 press 1"), 1);
  sb::Script s;
  s.Op(LibMixer).Byte(8).Ref(200);
  s.End();
  ASSERT_TRUE(sb::RunScript(s));
  EXPECT_EQ(DialogAnswersLeft(), 0);
  ASSERT_FALSE(DialogLog().empty());
  EXPECT_TRUE(DialogLog().back().scripted);
  EXPECT_EQ(VirtualMixerValue(mixer, line), 32768u);
  EXPECT_EQ(VirtualMixerValue(mixer, master), 40000u);
  EXPECT_EQ(GetVar(200), 3);
  EXPECT_EQ(GetVar(201), 0);
  EXPECT_EQ(GetVar(216), 1);
  EXPECT_EQ(VolumeDialogWindow(), 0u);
}
