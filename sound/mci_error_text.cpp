// The MCI error texts (see mci_error_text.h).
#include "sound/mci_error_text.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/sjis.h"

namespace {

struct ErrorText {
  uint32_t code;
  const char* text;
};

// MciErrorText cuts these strings by Shift-JIS lead bytes, so they must reach it in that encoding.
// Keep each code unique: the scan doesn't stop at a match, and a later duplicate would win.
const ErrorText Texts[] = {
    {257, "指定されたデバイス ID は使われていません。"},
    {259, "MCI コマンドのキーワードが正しくありません。"},
    {261, "MCI コマンドが正しくありません。"},
    {262, "デバイスに問題があります。接続と電源を確かめてください。"},
    {263, "指定されたデバイスの種類は使えません。"},
    {264, "メモリが足りません。"},
    {265, "デバイスは既に開かれています。"},
    {266, "デバイスを準備できませんでした。"},
    {272, "デバイスの内部でエラーが起きました。"},
    {274, "このデバイスではその操作はできません。"},
    {275, "指定されたファイルが見つかりません。"},
    {276, "デバイスの準備ができていません。ディスクが入っているか確かめてください。"},
    {277, "MCI の内部でエラーが起きました。"},
    {282, "指定された値が範囲を超えています。"},
    {289, "その別名は既に使われています。"},
    {293, "時間の形式が正しくありません。"},
    {296, "ファイルを再生できません。壊れているか、対応していない形式です。"},
    {304, "ファイル名が必要です。"},
    {306, "このデバイスは使えません。"},
    {336, "MIDI ファイルの時間の単位に対応していません。"},
    {337, "MIDI 出力は他のプログラムが使っています。"},
    {338, "MIDI 出力の装置がありません。"},
    {341, "MIDI の再生に使うタイマーがありません。"},
    {343, "MIDI 出力の装置が見つかりません。"},
    {346, "ムービーを表示するウィンドウがありません。"},
    {347, "ムービーのウィンドウを作れませんでした。"},
    {348, "ファイルを読めませんでした。"},
};

}  // namespace

int MciErrorText(uint32_t code, char* out, uint32_t size) {
  char general[64];
  const char* text = nullptr;
  for (const ErrorText& e : Texts)
    if (e.code == code) text = e.text;
  if (!text) {
    // Even a ten-digit code fits well within the 64 bytes, so this text is never cut here.
    snprintf(general, sizeof general, "MCI のエラーです (番号 %u)。", (unsigned)code);
  }
  // With size 0 nothing is written, and size - 1 below cannot wrap round; the result still tells
  // whether the code is known.
  if (size > 0) {
    const char* t = text ? text : general;
    // Whole characters only.
    uint32_t n = 0, len = (uint32_t)strlen(t);
    while (n < len) {
      uint32_t step = IsSjisLead((unsigned char)t[n]) && n + 1 < len ? 2 : 1;
      // One byte is kept for the terminator. For code 259 and size 6, "MCI " takes 4 bytes, the
      // next character would make 6, over 5, so the copy ends at 4.
      if (n + step > size - 1) break;
      n += step;
    }
    memcpy(out, t, n);
    out[n] = '\0';
  }
  return text != nullptr;
}
