// Dialog resources. Captions, fonts, control ids, kinds and texts are the
// resources' own; the resources give no positions, so the controls are laid
// out plainly here: a row of buttons at the foot, texts above, icon at the
// top left. The controls Tab visits carry WS_TABSTOP; WS_GROUP opens a run
// of radio buttons and the control after it.
#include "resources/dialog_templates.h"

#include "core/base/build.h"

namespace {

// Holds the fixed layouts of the program's simple dialogs and looks them up by dialog number. Item
// arrays describe the controls, and a template entry joins such an array to a number, caption,
// font and size. InstallDialogTemplates gives the dialog manager the lookup function; from then on
// a request passes the build check, then the two special about boxes, then the table here, and
// last the settings sheet's own table. The data is constant and lives as long as the program, so
// callers get plain pointers that they must not free.
#define ITEMS(a) a, (int)(sizeof a / sizeof a[0])
const char* const DialogFont = "ＭＳ Ｐゴシック";

// The two text lines carry ids 1013 and 1014 so that code can find and replace them. The OK button
// is centred in the 175 wide box: (175 - 50) / 2 gives 62.
const DialogItemTemplate About[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 62, 56, 50, 14},
    {1013, ItemStatic, SS_CENTER, "tarvi", 36, 10, 130, 16},
    {1014, ItemStatic, SS_CENTER, "tarvi developers", 36, 30, 130, 16},
    {-1, ItemIcon, SS_ICON, "#102", 8, 10, 21, 20, WS_EX_CLIENTEDGE},
};
// The installer's and the uninstaller's box: the same lines without ids, so
// nothing replaces them.
const DialogItemTemplate AboutPlain[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 74, 56, 50, 14},
    {-1, ItemStatic, SS_CENTER, "tarvi", 36, 10, 150, 16},
    {-1, ItemStatic, SS_CENTER, "tarvi developers", 36, 30, 150, 16},
    {-1, ItemIcon, SS_ICON, "#102", 8, 10, 21, 20, WS_EX_CLIENTEDGE},
};
// Three buttons of width 50 stand 4 apart at 76, 130 and 184, which leaves a margin of 10 in the
// 244 wide box. Input and InputDefault use the same columns.
const DialogItemTemplate Folder[] = {
    {1012, ItemStatic, 0, "", 36, 8, 200, 24},
    {1010, ItemEdit, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, "", 36, 36, 200, 12},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 76, 58, 50, 14},
    {3, ItemButton, WS_TABSTOP, "参照", 130, 58, 50, 14},
    {2, ItemButton, WS_TABSTOP, "ｷｬﾝｾﾙ", 184, 58, 50, 14},
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
};
// Shares ids 1012 (prompt) and 1010 (edit field) with Folder and InputDefault, so code that fills
// or reads those two can serve the three boxes.
const DialogItemTemplate Input[] = {
    {1012, ItemStatic, 0, "", 36, 8, 200, 24},
    {1010, ItemEdit, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, "", 36, 36, 200, 12},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 130, 58, 50, 14},
    {2, ItemButton, WS_TABSTOP, "ｷｬﾝｾﾙ", 184, 58, 50, 14},
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
};
// The extra button has id 4, not Folder's 3, though it takes the same place at x 76; a handler has
// to tell them apart by id.
const DialogItemTemplate InputDefault[] = {
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
    {1010, ItemEdit, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, "", 36, 36, 200, 12},
    {4, ItemButton, WS_TABSTOP, "デフォルト", 76, 58, 50, 14},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 130, 58, 50, 14},
    {2, ItemButton, WS_TABSTOP, "ｷｬﾝｾﾙ", 184, 58, 50, 14},
    {1012, ItemStatic, 0, "", 36, 8, 200, 24},
};
// The prompt is 32 high here instead of 24, so the rows below sit lower: it ends at 40, the check
// box covers 46 to 56 and the button 62 to 76 of 84.
const DialogItemTemplate CheckMessage[] = {
    {1067, ItemStatic, 0, "", 36, 8, 200, 32},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 184, 62, 50, 14},
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
    {1068, ItemCheckBox, BS_AUTOCHECKBOX | WS_TABSTOP, "", 36, 46, 200, 10},
};
// WS_GROUP on the OK button ends the run that 1027 began. Without it the run would go on past 1028
// into the buttons. A further radio button belongs between 1028 and OK, without WS_GROUP.
const DialogItemTemplate Radio[] = {
    {1027, ItemRadio, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, "Radio1", 36, 38, 200, 10},
    {1028, ItemRadio, BS_AUTORADIOBUTTON | WS_TABSTOP, "Radio2", 36, 50, 200, 10},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, "OK", 130, 66, 50, 14},
    {2, ItemButton, WS_TABSTOP, "ｷｬﾝｾﾙ", 184, 66, 50, 14},
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
    {1029, ItemStatic, 0, "Static", 36, 8, 200, 26},
};
// Caption and drop-down start disabled, so the choice stays closed until code enables 1018. By the
// Win32 convention a drop-down's height counts its opened list, which is why 24 + 100 may pass the
// box height of 70.
const DialogItemTemplate CddaDrive[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 96, 50, 50, 14},
    {2, ItemButton, WS_TABSTOP, "ｷｬﾝｾﾙ", 150, 50, 50, 14},
    {-1, ItemStatic, WS_DISABLED, "CDDAを再生するCDROMドライブを指定して下さい", 8, 8, 192, 10},
    {1018, ItemCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_DISABLED | WS_TABSTOP, "", 8, 24, 192, 100},
};
// The rows fill the box closely: list to 104, check box to 120, note to 178, buttons to 196 of
// 202. A longer note needs a taller box and lower buttons.
const DialogItemTemplate RefreshRate[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 130, 182, 50, 14},
    {2, ItemButton, WS_TABSTOP, "ｷｬﾝｾﾙ", 184, 182, 50, 14},
    {-1, ItemStatic, SS_CENTER,
     "画面をフルスクリーン表示にします\n画面の周波数を選んで下さい\n【注意】分からない場合には『標準の周波数』を選んで下さい",
     8, 8, 226, 28},
    {1026, ItemList, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_TABSTOP, "", 8, 40, 226, 64},
    {1021, ItemCheckBox, BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP, "チェックすると選択した周波数を記憶します", 8, 108, 226, 12},
    {-1, ItemStatic, 0,
     "【注意】このチェックをした後に、ディスプレイなどを交換すると、交換後のディスプレイでは出せない周波数に変更に"
     "なることがありますので注意して下さい\n初期化したい場合には、メインメニューから『config』-\n"
     "『Windows2000/XPフルスクリーン時の周波数の変更【しない】』にして下さい",
     8, 124, 226, 54},
};
// Id 1020 is also a drop-down in Volume. Ids need to be unique only within one dialog, so look a
// control up through its own window.
const DialogItemTemplate CdUnits[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 21, 58, 50, 14},
    {2, ItemButton, WS_TABSTOP, "ｷｬﾝｾﾙ", 72, 58, 50, 14},
    {1020, ItemCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", 7, 37, 129, 80},
    {-1, ItemStatic, 0, "お使いのコンピューターにCD-ROMドライブ\n(CD-RドライブやDVDドライブも含めて)\n何台つながっていますか?",
     7, 7, 131, 30},
};

// The volume dialog: the MIDI row is kept but hidden (its procedure hides
// it), the CD row disabled under the wave row.
#define GIVE_BACK "タスクの切り替えやゲームの終了時に起動前の値に戻す"
// The controls the keys reach are tab stops.
constexpr DWORD Bar = TBS_BOTH | TBS_NOTICKS | WS_TABSTOP, Drop = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                Check = BS_AUTOCHECKBOX | WS_TABSTOP;
// Right-aligns the slider captions of the volume dialog, so that the text ends next to its slider:
// caption 1080 ends at 17 + 32 = 49, where slider 1050 begins.
constexpr DWORD SS_RIGHT = 0x02;
// Captions 1080 to 1086 belong to sliders 1050 to 1056, the id plus 30: caption 1084 ends at 200 +
// 35 = 235 and slider 1054 starts at 236. CD slider 1033 and wave slider 1039 have the same
// rectangle, and 1034/1040 and 1035/1041 share their corners, so a change of layout has to move
// both rows.
const DialogItemTemplate Volume[] = {
    {-1, ItemGroup, BS_GROUPBOX, "メインボリューム", 7, 7, 289, 62},
    {-1, ItemStatic, 0, "メインボリューム", 17, 21, 55, 18},
    {1019, ItemTrackbar, Bar, "", 78, 16, 200, 15},
    {1020, ItemCombo, Drop, "", 82, 34, 200, 124},
    {1032, ItemCheckBox, Check, GIVE_BACK, 68, 48, 176, 20},
    {-1, ItemGroup, BS_GROUPBOX, "音源のボリューム", 7, 74, 289, 65},
    {-1, ItemStatic, WS_DISABLED, "CDｵｰﾃﾞｨｵ\n曲(CDDA音源時)", 12, 88, 55, 18},
    {1033, ItemTrackbar, Bar | WS_DISABLED, "", 78, 83, 200, 15},
    {1034, ItemCombo, Drop | WS_DISABLED, "", 82, 101, 200, 112},
    {1035, ItemCheckBox, Check | WS_DISABLED, GIVE_BACK, 68, 115, 176, 20},
    {-1, ItemStatic, WS_DISABLED, "", 13, 88, 56, 30},  // the hidden MIDI caption
    {1036, ItemTrackbar, Bar | WS_DISABLED, "", 78, 119, 200, 15},
    {1037, ItemCombo, Drop | WS_DISABLED, "", 82, 121, 200, 101},
    {-1, ItemStatic, 0, "Waveｱｳﾄ\n音声と曲(PCM音源時)", 11, 88, 67, 18},
    {1038, ItemCheckBox, Check | WS_DISABLED, GIVE_BACK, 68, 117, 176, 20},
    {-1, ItemGroup, BS_GROUPBOX, "音声と曲(PCM音源)の個別ボリューム", 7, 144, 289, 74},
    {1039, ItemTrackbar, Bar, "", 78, 83, 200, 15},
    {1040, ItemCombo, Drop, "", 82, 101, 200, 69},
    {1041, ItemCheckBox, Check, GIVE_BACK, 68, 115, 176, 20},
    {1050, ItemTrackbar, Bar, "", 49, 155, 57, 16},
    {1051, ItemTrackbar, Bar, "", 143, 155, 57, 16},
    {1052, ItemTrackbar, Bar, "", 49, 174, 57, 16},
    {1053, ItemTrackbar, Bar, "", 143, 174, 57, 16},
    {1054, ItemTrackbar, Bar, "", 236, 174, 57, 16},
    {1055, ItemTrackbar, Bar, "", 49, 193, 57, 16},
    {1056, ItemTrackbar, Bar, "", 143, 193, 57, 16},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 126, 223, 50, 14},
    {1080, ItemStatic, SS_RIGHT, "音楽", 17, 158, 32, 16},
    {1081, ItemStatic, SS_RIGHT, "効果音", 111, 158, 32, 16},
    {1082, ItemStatic, SS_RIGHT, "キャラ１", 13, 177, 35, 16},
    {1083, ItemStatic, SS_RIGHT, "キャラ２", 107, 177, 35, 16},
    {1084, ItemStatic, SS_RIGHT, "キャラ３", 200, 177, 35, 16},
    {1085, ItemStatic, SS_RIGHT, "キャラ４", 13, 196, 35, 16},
    {1086, ItemStatic, SS_RIGHT, "その他　", 107, 196, 35, 16},
};
#undef GIVE_BACK

// ITEMS expands to two initialisers, the array and its count, so About gives "About, 4". It needs
// the array itself; a pointer would yield a wrong count. Adding a control therefore needs no
// change here unless the box must grow.
const DialogTemplate Templates[] = {
    {109, "ﾊﾞｰｼﾞｮﾝ情報", DialogFont, 9, 175, 77, ITEMS(About)},
    {110, "", DialogFont, 9, 244, 80, ITEMS(Folder)},
    {111, "", DialogFont, 9, 244, 80, ITEMS(Input)},
    {168, "", DialogFont, 9, 244, 80, ITEMS(InputDefault)},
    {169, "", DialogFont, 9, 244, 84, ITEMS(CheckMessage)},
    {155, "ﾀﾞｲｱﾛｸﾞ", DialogFont, 9, 244, 86, ITEMS(Radio)},
    {114, "CDDAの再生ドライブの指定", DialogFont, 9, 208, 70, ITEMS(CddaDrive)},
    {154, "周波数の選択", DialogFont, 9, 242, 202, ITEMS(RefreshRate)},
    {116, "CD-ROMドライブの台数", DialogFont, 9, 145, 79, ITEMS(CdUnits)},
    {115, "ﾎﾞﾘｭｰﾑの設定", DialogFont, 9, 303, 243, ITEMS(Volume)},
};
// Wider than the common about box because its lines are 150 wide: they end at 36 + 150 = 186. OK
// is centred again, (199 - 50) / 2 giving 74.
const DialogTemplate SetupAbout = {109, "ﾊﾞｰｼﾞｮﾝ情報", DialogFont, 9, 199, 77, ITEMS(AboutPlain)};
const DialogTemplate PeldrinAbout = {109, "ﾊﾞｰｼﾞｮﾝ情報", DialogFont, 9, 195, 75, ITEMS(AboutPlain)};

}  // namespace

// The build is asked at each lookup, not once at installation, so the answer follows whatever
// CurrentBuild points to at that moment.
const DialogTemplate* FindDialogTemplate(int id) {
  if (!BuildHasDialog(id)) return nullptr;
  // Both special cases must come before the table search, since Templates has a 109 of its own
  // that would match first. CurrentBuild is read here only for id 109 and must be set by then.
  if (id == 109 && CurrentBuild->kind == BuildSetup) return &SetupAbout;
  if (id == 109 && CurrentBuild->kind == BuildPeldrin) return &PeldrinAbout;
  for (const DialogTemplate& t : Templates)
    if (t.id == id) return &t;
  // Ids of the settings sheet end up here: 158 passes the build check, matches nothing above and
  // is found in the other table. An id in neither table gives null.
  return FindSettingsTemplate(id);
}

// Only stores the function with the dialog manager; no template is looked up yet.
void InstallDialogTemplates() { SetDialogTemplateFinder(FindDialogTemplate); }
