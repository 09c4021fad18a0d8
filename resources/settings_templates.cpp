// The settings sheet's resources: dialog 158 with its tab control and the
// eleven pages 156, 157 and 159-167 it shows inside it. Texts, ids and
// kinds are the resources' own; the layout is plain.
#include "resources/dialog_templates.h"

namespace {

// Describes the settings window as data: one outer sheet with a tab control and two buttons, and
// the pages shown inside it. Item arrays give the controls, the table at the end ties them to
// dialog numbers and sizes, and a linear search hands out a pointer to the matching constant
// entry. FindDialogTemplate calls that search last, after its own build check; a direct call skips
// the check. Pages reuse control ids among themselves, so an id means something only together with
// its page.
#define ITEMS(a) a, (int)(sizeof a / sizeof a[0])
const char* const Font = "ＭＳ Ｐゴシック";
// The controls the keys reach are tab stops.
constexpr DWORD Bar = TBS_BOTH | TBS_NOTICKS | WS_TABSTOP, Drop = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                Check = BS_AUTOCHECKBOX | WS_TABSTOP, Lines2 = BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP,
                Group = BS_GROUPBOX;
// A macro rather than a constant, like the other shared text, used as the closing note on pages
// 165 and 166. It explains the (*) mark in the texts above it, so a setting that takes effect at
// the next start needs that mark.
#define NEXT_START "(*)次にゲームを起動したときに有効になります。"

// The tab control, 328 by 258, has to hold a page of PageW by PageH, 316 by 180, plus its row of
// tabs. Enlarging a page beyond that means enlarging the tab control, moving the buttons and
// growing the 340 by 296 sheet.
const DialogItemTemplate Sheet[] = {
    {1030, ItemTab, WS_TABSTOP, "", 6, 6, 328, 258},
    {1, ItemButton, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 228, 274, 50, 14},
    {2, ItemButton, WS_TABSTOP, "ｷｬﾝｾﾙ", 284, 274, 50, 14},
};

// A caption with an & key stands before its control in the list, because by the Win32 convention a
// static's key moves the focus to the next control that can take it. Plain end labels between them
// do no harm. Keep this order, and keep the key letters different within a page.
const DialogItemTemplate Page156[] = {
    {-1, ItemGroup, Group, "メッセージ", 6, 4, 304, 84},
    {-1, ItemStatic, 0, "スピード(&S)", 14, 20, 70, 10},
    {-1, ItemStatic, 0, "遅い", 88, 20, 22, 10},
    {1022, ItemTrackbar, Bar, "", 110, 16, 150, 16},
    {-1, ItemStatic, 0, "速い", 264, 20, 30, 10},
    {-1, ItemStatic, 0, "フォント(&F)", 14, 42, 70, 10},
    {1031, ItemCombo, Drop, "", 88, 40, 200, 100},
    {-1, ItemStatic, 0, "アンチエイリアス(&A)", 14, 66, 72, 10},
    {-1, ItemStatic, 0, "OFF", 88, 66, 22, 10},
    {1024, ItemTrackbar, Bar, "", 110, 62, 150, 16},
    {-1, ItemStatic, 0, "強い", 264, 66, 30, 10},
    {-1, ItemGroup, Group, "フレーム", 6, 94, 304, 36},
    {-1, ItemStatic, 0, "フレームの透明度(&R)", 14, 110, 72, 10},
    {-1, ItemStatic, 0, "透明", 88, 110, 22, 10},
    {1025, ItemTrackbar, Bar, "", 110, 106, 150, 16},
    {-1, ItemStatic, 0, "濃い", 264, 110, 30, 10},
};
// The 0 and 4 second labels are fixed text, and a template carries no slider range. Code that sets
// the range of 1032, 1033 and 1035 has to agree with these labels.
const DialogItemTemplate Page157[] = {
    {-1, ItemStatic, 0, "一行当たりの待ち時間(&W)", 8, 10, 100, 10},
    {-1, ItemStatic, 0, "0秒", 110, 10, 18, 10},
    {1032, ItemTrackbar, Bar, "", 128, 6, 140, 16},
    {-1, ItemStatic, 0, "4秒", 272, 10, 20, 10},
    {-1, ItemStatic, 0, "追加して待つ時間(&A)", 8, 32, 100, 10},
    {-1, ItemStatic, 0, "0秒", 110, 32, 18, 10},
    {1033, ItemTrackbar, Bar, "", 128, 28, 140, 16},
    {-1, ItemStatic, 0, "4秒", 272, 32, 20, 10},
    {-1, ItemStatic, 0, "メッセージ(&M)", 8, 54, 100, 10},
    {1034, ItemCombo, Drop, "", 110, 52, 180, 100},
    {1021, ItemCheckBox, Check, "音声の再生を待つ(&P)", 8, 76, 200, 10},
    {-1, ItemStatic, 0, "音声の再生待ちの場合\n追加して待つ時間(&V)", 8, 94, 100, 20},
    {-1, ItemStatic, 0, "0秒", 110, 98, 18, 10},
    {1035, ItemTrackbar, Bar, "", 128, 94, 140, 16},
    {-1, ItemStatic, 0, "4秒", 272, 98, 20, 10},
};
// The order on screen is not the order of ids: 1041 stands between 1038 and 1039. Do not derive a
// row from its id.
const DialogItemTemplate Page159[] = {
    {-1, ItemStatic, 0, "グラフィックの演出(&G)", 8, 10, 90, 10},
    {1049, ItemCombo, Drop, "", 100, 8, 190, 100},
    {1037, ItemCheckBox, Check, "シナリオの未読部分はスキップしない(&F)", 8, 32, 290, 10},
    {1038, ItemCheckBox, Check, "すでに読んだシナリオを自動的にスキップする(&A)", 8, 48, 290, 10},
    {1041, ItemCheckBox, Check, "「次へ」のとき未読部分でストップする(&N)", 8, 64, 290, 10},
    {1039, ItemCheckBox, Check, "選択肢でマウスをカーソル位置に移動する(&S)", 8, 80, 290, 10},
    {1040, ItemCheckBox, Check, "アイコン選択時にマウスをアイコンの位置に移動する(&I)", 8, 96, 290, 10},
};
// Here 1038 and 1040 are drop-downs, while on page 159 the same ids are check boxes. Lines2 goes
// with a height of 20, two text lines of 10, and the \n in the text sets the break.
const DialogItemTemplate Page160[] = {
    {-1, ItemStatic, 0, "右クリックの動作(&R)", 8, 10, 90, 10},
    {1038, ItemCombo, Drop, "", 100, 8, 190, 100},
    {1039, ItemCheckBox, Lines2, "右クリックの動作が出来ないときに\nサブメニューを出す(&S)", 8, 28, 290, 20},
    {-1, ItemStatic, 0, "ホイールボタンの動作(&W)", 8, 58, 90, 10},
    {1040, ItemCombo, Drop, "", 100, 56, 190, 100},
    {1041, ItemCheckBox, Lines2, "ホイールボタンの動作が出来ないときに\nサブメニューを出す(&M)", 8, 76, 290, 20},
};
const DialogItemTemplate Page161[] = {
    {-1, ItemStatic, 0, "CDDAを再生するCDROMドライブを指定して下さい(&C)", 8, 10, 290, 10},
    {1042, ItemCombo, Drop, "", 8, 24, 200, 120},
    {1043, ItemCheckBox, Check, "音声を使用する(&V)", 8, 50, 290, 10},
    {1044, ItemCheckBox, Check, "バックログ時に音声を自動再生する(&A)", 8, 66, 290, 10},
};
// Id 1032 is a drop-down here but a slider on page 157.
const DialogItemTemplate Page162[] = {
    {-1, ItemStatic, 0, "ムービーの種類(&T)", 8, 10, 80, 10},
    {1045, ItemCombo, Drop, "", 90, 8, 200, 100},
    {-1, ItemStatic, 0, "表示サイズ(&S)", 8, 32, 80, 10},
    {1032, ItemCombo, Drop, "", 90, 30, 200, 100},
};
// The same two choices appear on page 167 under ids 1123 and 1124, so code for one page can't
// address the other's controls unchanged.
const DialogItemTemplate Page163[] = {
    {-1, ItemStatic, 0, "『前の選択肢へ』の設定(&B)", 8, 10, 130, 10},
    {1047, ItemCombo, Drop, "", 140, 8, 160, 100},
    {-1, ItemStatic, 0, "『セーブ』と『前の選択肢へ』の\nデータ形式(&S)", 8, 32, 130, 20},
    {1048, ItemCombo, Drop, "", 140, 34, 160, 100},
};
// Offers the four controls of page 160 under ids 1110 to 1113 and adds the submenu style, 1114.
const DialogItemTemplate Page164[] = {
    {-1, ItemGroup, Group, "右クリックとホイールボタン", 6, 4, 304, 130},
    {-1, ItemStatic, 0, "右クリックの動作(&R)", 14, 20, 90, 10},
    {1110, ItemCombo, Drop, "", 106, 18, 190, 100},
    {1111, ItemCheckBox, Lines2, "右クリックの動作が出来ないとき\nサブメニューを出す(&S)", 14, 36, 280, 20},
    {-1, ItemStatic, 0, "ホイールボタンの動作(&W)", 14, 64, 90, 10},
    {1112, ItemCombo, Drop, "", 106, 62, 190, 100},
    {1113, ItemCheckBox, Lines2, "ホイールボタンの動作が出来ないとき\nサブメニューを出す(&M)", 14, 80, 280, 20},
    {-1, ItemStatic, 0, "サブメニューの形式(&T)", 14, 108, 90, 10},
    {1114, ItemCombo, Drop, "", 106, 106, 190, 100},
};
// Unlike most captions, the CD group and its two labels have ids, 1063 to 1065, so code can reach
// them along with drop-downs 1117 and 1118. The voice group and its check box 1119 start disabled.
const DialogItemTemplate Page165[] = {
    {-1, ItemGroup, Group, "ボリューム(ミキサー)", 6, 4, 304, 44},
    {1115, ItemCheckBox, Check, "別アプリでのボリューム(ミキサー)の変更を反映させる(*)(&V)", 14, 16, 290, 10},
    {1116, ItemCheckBox, Check, "音楽のフェーダー処理を行う(*)(&F)", 14, 30, 290, 10},
    {1063, ItemGroup, Group, "CD-ROMでの音楽の演奏(CDDA)", 6, 52, 304, 50},
    {1064, ItemStatic, 0, "音楽を鳴らすCDROMドライブ(&C)", 14, 66, 120, 10},
    {1117, ItemCombo, Drop, "", 136, 64, 166, 120},
    {1065, ItemStatic, 0, "CDROMの音楽のループ方法(*)(&L)", 14, 84, 120, 10},
    {1118, ItemCombo, Drop, "", 136, 82, 166, 100},
    {-1, ItemGroup, Group | WS_DISABLED, "音声", 6, 106, 304, 28},
    {1119, ItemCheckBox, Check | WS_DISABLED, "バックログ時に音声を自動再生する(&A)", 14, 118, 290, 10},
    {-1, ItemStatic, 0, NEXT_START, 8, 140, 300, 10},
};
// Id 1123 is a check box here and a drop-down on page 167, so a handler must know which page it
// serves.
const DialogItemTemplate Page166[] = {
    {1120, ItemCheckBox, Check, "DirectSoundを使用する(*)(&U)", 8, 8, 290, 10},
    {1121, ItemCheckBox, Check, "アプリ切替をした時、演奏を続ける(*)(&A)", 8, 24, 290, 10},
    {1123, ItemCheckBox, Check, "ストリーミング再生を行う(&S)", 8, 40, 290, 10},
    {-1, ItemStatic, 0, "DirectSoundレベル(*)(&L)", 8, 60, 110, 10},
    {1122, ItemCombo, Drop, "", 120, 58, 180, 100},
    {-1, ItemStatic, 0, "音声中断時にノイズが発生する場合の処理(&n)", 8, 80, 150, 10},
    {1124, ItemCombo, Drop, "", 160, 78, 140, 100},
    {-1, ItemStatic, 0, NEXT_START, 8, 100, 300, 10},
};
// Has two notes, (*1) and (*2), and so writes its own text instead of NEXT_START. This is the
// fullest page: the note ends at 136 + 40 = 176 and the group at 66 + 112 = 178 of 180, so another
// row needs a larger PageH.
const DialogItemTemplate Page167[] = {
    {-1, ItemGroup, Group, "『セーブ』と『前の選択肢へ』の設定", 6, 4, 304, 58},
    {-1, ItemStatic, 0, "『前の選択肢へ』の\n設定(&B)", 14, 16, 110, 20},
    {1123, ItemCombo, Drop, "", 126, 18, 176, 100},
    {-1, ItemStatic, 0, "『セーブ』と『前の選択肢へ』のデータ形式(&S)", 14, 40, 110, 20},
    {1124, ItemCombo, Drop, "", 126, 42, 176, 100},
    {-1, ItemGroup, Group, "システム設定", 6, 66, 304, 112},
    {1125, ItemCheckBox, Check, "MMXを使う(*1)(&M)", 14, 78, 280, 10},
    {1126, ItemCheckBox, Check, "Win2000/XPフルスクリーン時の周波数の変更が可能(*1)(*2)(&F)", 14, 92, 280, 10},
    {1069, ItemButton, WS_TABSTOP, "記憶している周波数リセット(&R)", 14, 106, 200, 14},
    {-1, ItemStatic, 0, "(*1)次にゲームを起動したときに有効になります。", 14, 124, 288, 10},
    {-1, ItemStatic, 0,
     "(*2)Win2000/XPにおいてフルスクリーンモードへ変更する際に、周波数を設定する事が出来るようになります。"
     "使用できない周波数に切り替えるとディスプレイへダメージを与えますので、ご注意して使用して下さい。",
     14, 136, 288, 40},
};
#undef NEXT_START

// One size for the pages, so that they cover the same area when switched. The width is a group box
// from 6 to 310 plus a margin of 6.
constexpr short PageW = 316, PageH = 180;
// The pages have WS_CHILD because they live inside another window, and no caption because they
// show none; the sheet leaves the style out. Numbers and array names are matched by hand, so a new
// page needs both its array and a line here.
const DialogTemplate Templates[] = {
    {158, "詳細設定", Font, 9, 340, 296, ITEMS(Sheet)},
    {156, "", Font, 9, PageW, PageH, ITEMS(Page156), WS_CHILD},
    {157, "", Font, 9, PageW, PageH, ITEMS(Page157), WS_CHILD},
    {159, "", Font, 9, PageW, PageH, ITEMS(Page159), WS_CHILD},
    {160, "", Font, 9, PageW, PageH, ITEMS(Page160), WS_CHILD},
    {161, "", Font, 9, PageW, PageH, ITEMS(Page161), WS_CHILD},
    {162, "", Font, 9, PageW, PageH, ITEMS(Page162), WS_CHILD},
    {163, "", Font, 9, PageW, PageH, ITEMS(Page163), WS_CHILD},
    {164, "", Font, 9, PageW, PageH, ITEMS(Page164), WS_CHILD},
    {165, "", Font, 9, PageW, PageH, ITEMS(Page165), WS_CHILD},
    {166, "", Font, 9, PageW, PageH, ITEMS(Page166), WS_CHILD},
    {167, "", Font, 9, PageW, PageH, ITEMS(Page167), WS_CHILD},
};

}  // namespace

const DialogTemplate* FindSettingsTemplate(int id) {
  for (const DialogTemplate& t : Templates)
    if (t.id == id) return &t;
  // FindDialogTemplate passes this null on as its own answer for an unknown id, so its callers
  // have to expect it.
  return nullptr;
}
