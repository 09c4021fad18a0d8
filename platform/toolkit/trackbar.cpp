// The trackbar control (see trackbar.h).
#include "platform/toolkit/trackbar.h"

#include <map>

namespace {

struct Trackbar {
  LONG low = 0, high = 100, pos = 0;
};

std::map<HWND, Trackbar> Bars;

LONG Clamp(const Trackbar& t, LONG v) { return v < t.low ? t.low : v > t.high ? t.high : v; }

}  // namespace

int TrackbarMessage(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case TBM_GETPOS: *result = Bars[bar].pos; return 1;
    case TBM_GETRANGEMIN: *result = Bars[bar].low; return 1;
    case TBM_GETRANGEMAX: *result = Bars[bar].high; return 1;
    case TBM_SETPOS: {
      Trackbar& t = Bars[bar];
      t.pos = Clamp(t, (LONG)lParam);
      if (wParam) InvalidateRect(bar, nullptr, FALSE);
      *result = 0;
      return 1;
    }
    case TBM_SETRANGE: {
      Trackbar& t = Bars[bar];
      t.low = (int16_t)LoWord((DWORD)lParam);
      t.high = (int16_t)HiWord((DWORD)lParam);
      if (t.high < t.low) t.high = t.low;
      t.pos = Clamp(t, t.pos);
      if (wParam) InvalidateRect(bar, nullptr, FALSE);
      *result = 0;
      return 1;
    }
  }
  return 0;
}

void TrackbarSlide(HWND dlg, HWND bar, long pos) {
  Trackbar& t = Bars[bar];
  t.pos = Clamp(t, (LONG)pos);
  InvalidateRect(bar, nullptr, FALSE);
  SendMessage(dlg, WM_HSCROLL, MakeWParam(TB_THUMBPOSITION, (WORD)t.pos), (LPARAM)bar);
  SendMessage(dlg, WM_HSCROLL, MakeWParam(TB_ENDTRACK, 0), (LPARAM)bar);
}

void TrackbarForget(HWND bar) { Bars.erase(bar); }
