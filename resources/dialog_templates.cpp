// Dialog resources. Captions, fonts, control ids, kinds and texts are the
// resources' own; the resources give no positions, so the controls are laid
// out plainly here: a row of buttons at the foot, texts above, icon at the
// top left.
#include "resources/dialog_templates.h"

#include "builds/build.h"

namespace {

#define ITEMS(a) a, (int)(sizeof a / sizeof a[0])
const char* const DialogFont = "ＭＳ Ｐゴシック";

const DialogItemTemplate About[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 62, 56, 50, 14},
    {1013, ItemStatic, SS_CENTER, "tarvi", 36, 10, 130, 16},
    {1014, ItemStatic, SS_CENTER, "tarvi developers", 36, 30, 130, 16},
    {-1, ItemIcon, SS_ICON, "#102", 8, 10, 21, 20},
};
// The installer's and the uninstaller's box: the same lines without ids, so
// nothing replaces them.
const DialogItemTemplate AboutPlain[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 74, 56, 50, 14},
    {-1, ItemStatic, SS_CENTER, "tarvi", 36, 10, 150, 16},
    {-1, ItemStatic, SS_CENTER, "tarvi developers", 36, 30, 150, 16},
    {-1, ItemIcon, SS_ICON, "#102", 8, 10, 21, 20},
};
const DialogItemTemplate Folder[] = {
    {1012, ItemStatic, 0, "", 36, 8, 200, 24},
    {1010, ItemEdit, WS_BORDER | ES_AUTOHSCROLL, "", 36, 36, 200, 12},
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 76, 58, 50, 14},
    {3, ItemButton, 0, "参照", 130, 58, 50, 14},
    {2, ItemButton, 0, "ｷｬﾝｾﾙ", 184, 58, 50, 14},
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
};
const DialogItemTemplate Input[] = {
    {1012, ItemStatic, 0, "", 36, 8, 200, 24},
    {1010, ItemEdit, WS_BORDER | ES_AUTOHSCROLL, "", 36, 36, 200, 12},
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 130, 58, 50, 14},
    {2, ItemButton, 0, "ｷｬﾝｾﾙ", 184, 58, 50, 14},
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
};
const DialogItemTemplate InputDefault[] = {
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
    {1010, ItemEdit, WS_BORDER | ES_AUTOHSCROLL, "", 36, 36, 200, 12},
    {4, ItemButton, 0, "デフォルト", 76, 58, 50, 14},
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 130, 58, 50, 14},
    {2, ItemButton, 0, "ｷｬﾝｾﾙ", 184, 58, 50, 14},
    {1012, ItemStatic, 0, "", 36, 8, 200, 24},
};
const DialogItemTemplate CheckMessage[] = {
    {1067, ItemStatic, 0, "", 36, 8, 200, 32},
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 184, 62, 50, 14},
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
    {1068, ItemCheckBox, BS_AUTOCHECKBOX, "", 36, 46, 200, 10},
};
const DialogItemTemplate Radio[] = {
    {1027, ItemRadio, BS_AUTORADIOBUTTON, "Radio1", 36, 38, 200, 10},
    {1028, ItemRadio, BS_AUTORADIOBUTTON, "Radio2", 36, 50, 200, 10},
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 130, 66, 50, 14},
    {2, ItemButton, 0, "ｷｬﾝｾﾙ", 184, 66, 50, 14},
    {-1, ItemIcon, SS_ICON, "#102", 8, 8, 21, 20},
    {1029, ItemStatic, 0, "Static", 36, 8, 200, 26},
};
const DialogItemTemplate CddaDrive[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 96, 50, 50, 14},
    {2, ItemButton, 0, "ｷｬﾝｾﾙ", 150, 50, 50, 14},
    {-1, ItemStatic, WS_DISABLED, "CDDAを再生するCDROMドライブを指定して下さい", 8, 8, 192, 10},
    {1018, ItemCombo, CBS_DROPDOWNLIST | WS_VSCROLL | WS_DISABLED, "", 8, 24, 192, 100},
};
const DialogItemTemplate RefreshRate[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 130, 182, 50, 14},
    {2, ItemButton, 0, "ｷｬﾝｾﾙ", 184, 182, 50, 14},
    {-1, ItemStatic, SS_CENTER,
     "画面をフルスクリーン表示にします\n画面の周波数を選んで下さい\n【注意】分からない場合には『標準の周波数』を選んで下さい",
     8, 8, 226, 28},
    {1026, ItemList, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, "", 8, 40, 226, 64},
    {1021, ItemCheckBox, BS_AUTOCHECKBOX | BS_MULTILINE, "チェックすると選択した周波数を記憶します", 8, 108, 226, 12},
    {-1, ItemStatic, 0,
     "【注意】このチェックをした後に、ディスプレイなどを交換すると、交換後のディスプレイでは出せない周波数に変更に"
     "なることがありますので注意して下さい\n初期化したい場合には、メインメニューから『config』-\n"
     "『Windows2000/XPフルスクリーン時の周波数の変更【しない】』にして下さい",
     8, 124, 226, 54},
};
const DialogItemTemplate CdUnits[] = {
    {1, ItemButton, BS_DEFPUSHBUTTON, "OK", 21, 58, 50, 14},
    {2, ItemButton, 0, "ｷｬﾝｾﾙ", 72, 58, 50, 14},
    {1020, ItemCombo, CBS_DROPDOWNLIST | WS_VSCROLL, "", 7, 37, 129, 80},
    {-1, ItemStatic, 0, "お使いのコンピューターにCD-ROMドライブ\n(CD-RドライブやDVDドライブも含めて)\n何台つながっていますか?",
     7, 7, 131, 30},
};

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
};
const DialogTemplate SetupAbout = {109, "ﾊﾞｰｼﾞｮﾝ情報", DialogFont, 9, 199, 77, ITEMS(AboutPlain)};
const DialogTemplate PeldrinAbout = {109, "ﾊﾞｰｼﾞｮﾝ情報", DialogFont, 9, 195, 75, ITEMS(AboutPlain)};

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  if (!BuildHasDialog(id)) return nullptr;
  if (id == 109 && CurrentBuild->kind == BuildSetup) return &SetupAbout;
  if (id == 109 && CurrentBuild->kind == BuildPeldrin) return &PeldrinAbout;
  for (const DialogTemplate& t : Templates)
    if (t.id == id) return &t;
  return nullptr;
}

void InstallDialogTemplates() { SetDialogTemplateFinder(FindDialogTemplate); }
