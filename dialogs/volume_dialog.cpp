// The volume control's dialogs (see volume_dialog.h): dialog 115 with a
// trackbar, a route list and a give-back check box per source and the seven
// script sliders, and dialog 116, the number of CD-ROM drives.
#include "dialogs/volume_dialog.h"

#include "core/base/config.h"
#include "core/base/script_vars.h"
#include "dialogs/script_dialogs.h"
#include "platform/windows/box.h"
#include "sound/channel_volume.h"
#include "sound/channels.h"
#include "sound/volume_control.h"

// Lets the player set the volume of four sound sources and seven script-defined sliders, and asks
// for a number of CD-ROM drives. In the volume dialog every change takes effect at once: a scroll
// or command handler stores the new value in the shared volume state and then calls the matching
// set or route function, so closing with either button undoes nothing. A source can appear both on
// its own trackbar and on script sliders, and the handlers move one when the other is used. The
// drive dialog works the other way, storing its answer in CdUnitCount only on OK.
int32_t CdUnitCount = 0;

namespace {

constexpr int UnitListId = 1020;
constexpr int SliderCount = 7;
// Script slider n uses trackbar 1050 + n and caption 1080 + n, so slider 6 has 1056 and 1086.
constexpr int FirstSlider = 1050, FirstCaption = 1080;

// Per source: trackbar, route list, give-back check box.
struct SourceControls {
  int trackbar, list, check;
};
// Ids, SetOf and RouteOf are all indexed by source number, so their rows must stay in the same
// order.
constexpr SourceControls Ids[VolumeSourceCount] = {
    {1019, 1020, 1032}, {1033, 1034, 1035}, {1036, 1037, 1038}, {1039, 1040, 1041}};

using Apply = void (*)();
constexpr Apply SetOf[VolumeSourceCount] = {SetMainVolume, SetCddaVolume, SetMidiVolume, SetWaveVolume};
using Reroute = void (*)(int32_t);
constexpr Reroute RouteOf[VolumeSourceCount] = {SetMainVolumeRoute, SetCddaVolumeRoute, SetMidiVolumeRoute,
                                                SetWaveVolumeRoute};

// Joins adjacent literals at compile time, so the argument must itself be a string literal.
#define MIXER_ENTRY(name) "ミキサーを使用してボリュームをコントロールする(" name ")"
const char* const Auto = MIXER_ENTRY("自動");
const char* const None = "ボリュームをコントロールしない";
// The source lines 0x1001-0x100A, in order.
const char* const SourceLines[10] = {
    MIXER_ENTRY("デジタル,mixerOpen"),      MIXER_ENTRY("ライン,mixerOpen,"),     MIXER_ENTRY("マイクロフォン,mixerOpen,"),
    MIXER_ENTRY("Midiアウト,mixerOpen,"),   MIXER_ENTRY("CDオーディオ,mixerOpen"), MIXER_ENTRY("テレフォン,mixerOpen,"),
    MIXER_ENTRY("PCSPEAKER,mixerOpen,"),    MIXER_ENTRY("Waveアウト,mixerOpen,"), MIXER_ENTRY("AUX,mixerOpen,"),
    MIXER_ENTRY("ANALOG,mixerOpen,"),
};
// The destination lines 1-8, in order.
const char* const DestinationLines[8] = {
    MIXER_ENTRY("デジタル,mixerOpen"),   MIXER_ENTRY("ライン,mixerOpen,"),    MIXER_ENTRY("モニター,mixerOpen,"),
    MIXER_ENTRY("スピーカー,mixerOpen,"), MIXER_ENTRY("ヘッドフォン,mixerOpen"), MIXER_ENTRY("テレフォン,mixerOpen,"),
    MIXER_ENTRY("Waveイン,mixerOpen,"),  MIXER_ENTRY("Voiceイン,mixerOpen,"),
};

const char RegistryWarning[] =
    "【CD-ROMドライブ内部のボリュームをコントロールする】場合、\nボリュームコントロールではなくCD-ROMドライブ自身を操作しますので、"
    "\nボリュームコントロールで元のボリュームに戻せません。\n【タスクの切り替えやゲームの終了時に起動前の値に戻す】"
    "にチェックがされていない場合、\nそのままの値でゲームを終了しますので、ゲーム後にボリュームがどうしても低いなどの場合も"
    "\nボリュームコントロールでは元には戻せません。\n出来るだけゲーム終了時には値を最大にして終了して下さい\n";

void Add(HWND dlg, int list, const char* text) { SendDlgItemMessage(dlg, list, CB_ADDSTRING, 0, (LPARAM)text); }

// A source's route list, each entry at the index of its route number.
void FillRoutes(HWND dlg, int source) {
  int list = Ids[source].list;
  SendDlgItemMessage(dlg, list, CB_RESETCONTENT, 0, 0);
  Add(dlg, list, Auto);
  if (source == VolumeMain) {
    Add(dlg, list, None);
    for (const char* e : DestinationLines) Add(dlg, list, e);
    return;
  }
  if (source == VolumeCdda) {
    Add(dlg, list, MIXER_ENTRY("auxSetVolume"));
    Add(dlg, list, "CD-ROMドライブ内部のボリュームをコントロールする");
  } else {
    Add(dlg, list, source == VolumeMidi ? MIXER_ENTRY("midiOutSetVolume") : MIXER_ENTRY("waveOutSetVolume"));
  }
  Add(dlg, list, None);
  for (const char* e : SourceLines) Add(dlg, list, e);
}

LRESULT Pos(HWND dlg, int id) { return SendDlgItemMessage(dlg, id, TBM_GETPOS, 0, 0); }
// Moving a trackbar by message sends no WM_HSCROLL, so the handlers can update each other's
// controls without setting off a loop.
void SetPos(HWND dlg, int id, int32_t pos) { SendDlgItemMessage(dlg, id, TBM_SETPOS, 1, pos); }
void SetRange(HWND dlg, int id, int high) { SendDlgItemMessage(dlg, id, TBM_SETRANGE, 1, (LPARAM)MakeLong(0, (WORD)high)); }

void CentreDialog(HWND dlg) {
  RECT r{};
  GetWindowRect(dlg, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  MoveWindow(dlg, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h, FALSE);
}

// Accepts a null slider. The sign is tested before the cast, and a number at or above
// ScriptVarCount is refused too.
bool HasVariable(const VolumeSliderState* s) {
  return s && s->variable >= 0 && (uint32_t)s->variable < ScriptVarCount;
}

void InitVolumeSliders(HWND dlg) {
  for (int n = 0; n < SliderCount; n++) {
    // A slider without a state record is skipped and its controls stay as the resource has them.
    const VolumeSliderState* s = VolumeSliderOf(n);
    if (!s) continue;
    SendDlgItemMessage(dlg, FirstCaption + n, WM_SETTEXT, 0, (LPARAM)s->caption);
    // Kind 0 drives a script volume; kinds 1-4 mirror source kind - 1 on that source's 0-1000
    // scale. Any other kind gets its caption only.
    if (s->kind == 0) {
      SetRange(dlg, FirstSlider + n, 32767);
      // A slider without a variable stands at full volume, as it plays.
      SetPos(dlg, FirstSlider + n, SliderVolume(n) / 2);
    } else if (s->kind >= 1 && s->kind <= 4) {
      SetRange(dlg, FirstSlider + n, 1000);
      SetPos(dlg, FirstSlider + n, VolumeSourceOf(s->kind - 1)->slider);
    }
  }
}

// The kind is the source number plus 1, as 0 is taken by sliders on a script variable; callers
// pass source 1 as kind 2.
void SyncVolumeSliders(HWND dlg, int kind, int32_t value) {
  for (int n = 0; n < SliderCount; n++) {
    const VolumeSliderState* s = VolumeSliderOf(n);
    if (s && s->kind == kind) SetPos(dlg, FirstSlider + n, value);
  }
}

void OnVolumeSlider(HWND dlg, int n) {
  const VolumeSliderState* s = VolumeSliderOf(n);
  if (!s) return;
  if (s->kind == 0) {
    // A slider without a valid variable may be dragged, but nothing is stored and no channel
    // changes.
    if (!HasVariable(s)) return;
    int32_t volume = (int32_t)Pos(dlg, FirstSlider + n) * 2;
    SetVar((uint32_t)s->variable, volume);
    for (int c = 0; c < SoundChannelCount; c++) {
      ChannelVolumeState* v = ChannelVolumeOf(c);
      // A channel follows this slider either by naming it directly (kind 1) or by an id inside the
      // slider's inclusive range (kind 2): range 10 to 19 takes in 15 and 19 but not 20. A
      // rangeLow of -1 switches the range test off.
      bool bySlider = v->sourceKind == 1 && v->sourceArg == n;
      bool byId = v->sourceKind == 2 && s->rangeLow != -1 && s->rangeLow <= v->sourceArg && v->sourceArg <= s->rangeHigh;
      if (bySlider || byId) v->base = volume;
    }
    // Runs over all channels, matched or not, after every base volume is in place.
    for (int c = 0; c < SoundChannelCount; c++) SetChannelVolume(c);
  } else if (s->kind >= 1 && s->kind <= 4) {
    int source = s->kind - 1;
    // The set functions take no argument, so the position has to be in the source's state before
    // the call.
    VolumeSourceOf(source)->slider = (int32_t)Pos(dlg, FirstSlider + n);
    SetPos(dlg, Ids[source].trackbar, VolumeSourceOf(source)->slider);
    SetOf[source]();
  }
}

LRESULT OnCommand(HWND dlg, int id, WORD code) {
  // OK and Cancel act alike. The window is deregistered before the dialog ends, so the stored
  // handle does not outlive it.
  if (id == 1 || id == 2) {
    SetVolumeDialogWindow(0);
    EndDialog(dlg, 1);
    return 1;
  }
  for (int s = 0; s < VolumeSourceCount; s++) {
    if (id == Ids[s].list && code == CBN_SELCHANGE) {
      int32_t route = (int32_t)SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0);
      // Route 2 of CD audio is the drive's internal volume. The box only informs: it has no way to
      // decline, and the route is applied after it closes.
      if (s == VolumeCdda && route == 2) MessageBox(dlg, RegistryWarning, ConfigString(CfgCaption), MB_ICONEXCLAMATION);
      RouteOf[s](route);
      return 1;
    }
    if (id == Ids[s].check) {
      // The box means give back while the field means the opposite, so the value is inverted here
      // and in WM_INITDIALOG.
      VolumeSourceOf(s)->noRestore = IsDlgButtonChecked(dlg, id) ? 0 : 1;
      return 1;
    }
  }
  return 0;
}

LRESULT OnScroll(HWND dlg, WPARAM wParam, HWND bar) {
  // The end of a drag (TB_ENDTRACK) and higher codes change nothing.
  if (LoWord((DWORD)wParam) > 7) return 0;
  // The control is identified by its handle, and the position is asked from the trackbar itself,
  // since the scroll message carries one only for some codes. Codes 0 to 7 include the tracking
  // ones, so the volume follows the thumb during a drag.
  int id = GetDlgCtrlID(bar);
  for (int s = 0; s < VolumeSourceCount; s++) {
    if (id != Ids[s].trackbar) continue;
    VolumeSourceOf(s)->slider = (int32_t)Pos(dlg, id);
    SetOf[s]();
    SyncVolumeSliders(dlg, s + 1, VolumeSourceOf(s)->slider);
    return 1;
  }
  if (id >= FirstSlider && id < FirstSlider + SliderCount) {
    OnVolumeSlider(dlg, id - FirstSlider);
    return 1;
  }
  return 0;
}

}  // namespace

LRESULT VolumeDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      SetVolumeDialogWindow(dlg);
      CentreDialog(dlg);
      // The MIDI row is kept in the dialog but not shown.
      for (int id : {1035, 1036, 1037, 1038}) ShowWindow(GetDlgItem(dlg, id), SW_HIDE);
      for (int s = 0; s < VolumeSourceCount; s++) {
        const VolumeSourceState* v = VolumeSourceOf(s);
        CheckDlgButton(dlg, Ids[s].check, v->noRestore == 0 ? BST_CHECKED : BST_UNCHECKED);
        // The range must precede the position, which would otherwise be limited to the trackbar's
        // default range of 0 to 100. The route list likewise has to be filled before an entry can
        // be selected.
        SetRange(dlg, Ids[s].trackbar, 1000);
        SetPos(dlg, Ids[s].trackbar, v->slider);
        FillRoutes(dlg, s);
        SendDlgItemMessage(dlg, Ids[s].list, CB_SETCURSEL, (WPARAM)v->route, 0);
      }
      InitVolumeSliders(dlg);
      return 1;
    case WM_COMMAND: return OnCommand(dlg, (int)LoWord((DWORD)wParam), HiWord((DWORD)wParam));
    case WM_HSCROLL: return OnScroll(dlg, wParam, (HWND)lParam);
  }
  return 0;
}

void RunVolumeDialog(HWND owner) {
  RunScriptDialog(115, owner, VolumeDlgProc);
  // Repeats the reset for a dialog that ended without passing through OnCommand.
  SetVolumeDialogWindow(0);
}

// Moves the controls to a value already set elsewhere: it neither stores the value nor calls a set
// function. A source number out of range is ignored.
void VolumeDialogFollow(HWND dlg, int source, int32_t slider) {
  if (source < 0 || source >= VolumeSourceCount) return;
  SetPos(dlg, Ids[source].trackbar, slider);
  SyncVolumeSliders(dlg, source + 1, slider);
}

LRESULT CdUnitDlgProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  // The index of an entry equals its number of drives, from 0 for none to 7.
  static const char* const Entries[] = {"無し", "１台", "２台", "３台", "４台", "５台", "６台", "７台"};
  if (msg == WM_INITDIALOG) {
    CentreDialog(dlg);
    for (const char* e : Entries) SendDlgItemMessage(dlg, UnitListId, CB_ADDSTRING, 0, (LPARAM)e);
    // Starts at none each time, whatever was chosen before.
    SendDlgItemMessage(dlg, UnitListId, CB_SETCURSEL, 0, 0);
    return 1;
  }
  if (msg != WM_COMMAND) return 0;
  int id = (int)LoWord((DWORD)wParam);
  if (id == 1) {
    LRESULT sel = SendDlgItemMessage(dlg, UnitListId, CB_GETCURSEL, 0, 0);
    // An empty selection reads as CB_ERR, -1, and is stored as 0.
    CdUnitCount = sel < 0 ? 0 : (int32_t)sel;
    EndDialog(dlg, 1);
    return 1;
  }
  if (id == 2) {
    EndDialog(dlg, 1);
    return 1;
  }
  return 0;
}

int AskCdUnitCount(HWND owner) {
  // Cleared first because Cancel leaves the count alone; the caller then gets 0, the same as for
  // choosing none.
  CdUnitCount = 0;
  RunScriptDialog(116, owner, CdUnitDlgProc);
  return CdUnitCount;
}
