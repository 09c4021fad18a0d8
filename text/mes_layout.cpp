// Message layout and the escape language.
#include "text/mes_layout.h"

#include <cstdint>

#include "core/base/expand.h"
#include "core/base/script_vars.h"
#include "core/base/run_state.h"
#include "graphics/fill_copy.h"
#include "graphics/window_record.h"
#include "text/decorated.h"
#include "text/def_moji.h"
#include "text/text_attrs.h"

// Keeps a text cursor in each window record and moves it as DrawMesChar reads a message. Control
// characters and "$" escapes are handled in a loop until LayOut draws a character or a stop is
// reached. LayOut measures, wraps, checks for a full page and then draws, in that order. In
// horizontal text lineStart is an x coordinate; in vertical text it is a y coordinate and areaX is
// the area's right edge. After a full page the caller has to bring the cursor home before it
// resumes the text.
static const char FullWidthA[] = "\x82\xA0";  // the cell every vertical and registered character takes

static bool ValidRecord(int n) { return n >= 0 && n < WindowRecordCount; }

void SetTextArea(int n, int x, int y, int w, int h) {
  if (!ValidRecord(n)) return;
  WindowRecord& r = WindowTable[n];
  r.areaY = y, r.areaWidth = w, r.areaHeight = h, r.textY = y;
  // The first column hangs from the right edge: x 100 with width 200 gives areaX 300, and the
  // columns then step left from there.
  if (TextVertical) {
    r.areaX = x + w, r.textX = x + w, r.lineStart = y;
  } else {
    r.areaX = x, r.textX = x, r.lineStart = x;
  }
}

void MoveTextArea(int n, int x, int y) {
  if (!ValidRecord(n)) return;
  WindowRecord& r = WindowTable[n];
  // The cursor keeps its offset within the area: moving areaX from 10 to 30 takes textX from 50 to
  // 70. Each offset needs the old area position, so areaX and areaY are overwritten after use. The
  // indent is not carried along; lineStart returns to the area's edge.
  r.textY += y - r.areaY;
  if (TextVertical) {
    r.textX += x + r.areaWidth - r.areaX;
    r.areaX = x + r.areaWidth;
    r.lineStart = y;
  } else {
    r.textX += x - r.areaX;
    r.areaX = x;
    r.lineStart = x;
  }
  r.areaY = y;
}

void TextHome(int n) {
  if (!ValidRecord(n)) return;
  WindowRecord& r = WindowTable[n];
  // Drops the indent, unlike TextHomeKeepIndent, which starts the first line at lineStart.
  r.lineStart = TextVertical ? r.areaY : r.areaX;
  r.textX = r.areaX, r.textY = r.areaY;
}

void TextHomeKeepIndent(int n) {
  if (!ValidRecord(n)) return;
  WindowRecord& r = WindowTable[n];
  if (TextVertical) r.textX = r.areaX, r.textY = r.lineStart;
  else r.textX = r.lineStart, r.textY = r.areaY;
}

void ClearTextArea(int n) {
  if (!ValidRecord(n)) return;
  const WindowRecord& r = WindowTable[n];
  int left = TextVertical ? r.areaX - r.areaWidth : r.areaX;
  // Any clearMode other than 0 or 1 leaves the area as it is. The cursor is not touched.
  if (r.clearMode == 0)
    ClsWindow(0, r.clearColour, 0, n, left, r.areaY, r.areaWidth, r.areaHeight, 1);
  else if (r.clearMode == 1)
    CopyWindowRect(0, r.clearKey, 0, r.clearSource, r.clearSourceX, r.clearSourceY, r.areaWidth, r.areaHeight,
                   n, left, r.areaY, 1);
}

void ClearTextPage(int32_t n) {
  ClearTextArea(n);
  TextHomeKeepIndent(n);
}

namespace {

// Sums in 64 bits and saturates, so absurd coordinates from a script never
// overflow.
int32_t Sat(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}

// Clearing bit 0x20 folds lower case onto upper case: 'h' (0x68) becomes 'H' (0x48).
bool UpperIs(char c, char letter) { return (c & ~0x20) == letter; }

// Lays out and draws one character (or registered character `slot` >= 0) at
// the cursor. `text` is on the character (after the escape that named a
// registered character); `restart` is where the text resumes after a page
// full. Returns MesDrawn or MesPageFull.
int LayOut(int n, const char*& text, const char* restart, int slot, int update) {
  WindowRecord& r = WindowTable[n];
  int w = 0, h = 0, bytes = 0;
  const char* measured = slot >= 0 ? FullWidthA : text;
  GetCharExtent(measured, &w, &h, &bytes);
  // The text is already past the escape, so nothing more may be consumed. Zero bytes also keeps a
  // registered character out of the two-byte rules below.
  if (slot >= 0) bytes = 0;
  unsigned lead = (unsigned char)measured[0];
  bool twoByte = bytes == 2;
  int32_t code = twoByte ? (int32_t)((unsigned char)text[0] | ((unsigned char)text[1] << 8)) : -1;
  bool wrap;
  if (!TextVertical) {
    int64_t right = (int64_t)r.areaX + r.areaWidth;
    // The indent moves to just after this character, so a later wrapped line starts beneath what
    // follows it: drawn at x 16 with width 24, it sets lineStart to 40.
    if (twoByte && code == r.mesChar) r.lineStart = Sat((int64_t)r.textX + w);
    // Characters with lead byte 0x81, the Shift-JIS row of punctuation and symbols, may use the
    // reserved margin. With the right edge at 400, a reserve of 24 and a width of 24, an ordinary
    // character at 360 wraps (384 > 376), while a 0x81 one stays (384 <= 400).
    if (twoByte && lead == 0x81) wrap = (int64_t)r.textX + w > right;
    else wrap = (int64_t)r.textX + w > right - r.wrapReserve;
    // A character that does not fit even at the line start is drawn there:
    // wrapping again could never help.
    if (wrap && r.textX != r.lineStart) r.textX = r.lineStart, r.textY = Sat((int64_t)r.textY + h);
    // The first line is exempt, so an area lower than one character still shows text instead of
    // reporting a full page for ever.
    if ((int64_t)r.textY + h > (int64_t)r.areaY + r.areaHeight && r.textY != r.areaY) {
      text = restart;
      return MesPageEnd;
    }
    if (slot >= 0) DrawDefMojiH(n, slot, w, r.textX, r.textY, update);
    else DrawMesCharH(n, text, r.textX, r.textY, update);
    text += bytes;
    r.textX = Sat((int64_t)r.textX + w);
    return MesDrawn;
  }
  int64_t bottom = (int64_t)r.areaY + r.areaHeight;
  if (twoByte && code == r.mesChar) r.lineStart = Sat((int64_t)r.textY + h);
  if (twoByte && lead == 0x81) {
    wrap = (int64_t)r.textY + h > bottom;
  } else {
    // Other characters take the full-width cell in a column, whatever their own extent. The
    // separate byte count preserves how far the text must advance.
    int bw = 0;
    GetCharExtent(FullWidthA, &w, &h, &bw);
    wrap = (int64_t)r.textY + h > bottom - r.wrapReserve;
  }
  if (wrap && r.textY != r.lineStart) r.textY = r.lineStart, r.textX = Sat((int64_t)r.textX - w);
  // textX is the column's right edge, so its left edge is compared. With areaX 300 and width 200
  // the limit is 100; a 24-pixel column at 120 would reach 96, and the page is full. The first
  // column is exempt.
  if ((int64_t)r.textX - w < (int64_t)r.areaX - r.areaWidth && r.textX != r.areaX) {
    text = restart;
    return MesPageEnd;
  }
  if (slot >= 0) DrawDefMojiV(n, slot, w, r.textX, r.textY, update);
  else DrawMesCharV(n, text, r.textX, r.textY, update);
  text += bytes;
  r.textY = Sat((int64_t)r.textY + h);
  return MesDrawn;
}

// "-" and "/": a new line (column) at the area's edge or at the indent.
int NewLine(int n, const char*& text, bool toIndent) {
  WindowRecord& r = WindowTable[n];
  int w = 0, h = 0, bytes = 0;
  if (!TextVertical) {
    GetCharExtent(text, &w, &h, &bytes);
    if (toIndent) {
      r.textX = r.lineStart;
    } else {
      r.textX = r.areaX;
      r.lineStart = r.areaX;
    }
    r.textY = Sat((int64_t)r.textY + h);
  } else {
    GetCharExtent(FullWidthA, &w, &h, &bytes);
    r.textX = Sat((int64_t)r.textX - w);
    if (toIndent) {
      r.textY = r.lineStart;
    } else {
      r.textY = r.areaY;
      r.lineStart = r.areaY;
    }
  }
  // The break is consumed before the page check, so the next page does not repeat it. A break that
  // ends the text reports MesDrawn even below the area, and the message can finish without another
  // click. The result -1 tells DrawMesChar to read on.
  text++;
  if (!*text) return MesDrawn;
  bool full = TextVertical ? (int64_t)r.textX - w < (int64_t)r.areaX - r.areaWidth
                           : (int64_t)r.textY + h > (int64_t)r.areaY + r.areaHeight;
  return full ? MesPageEnd : -1;
}

void Tab(int n) {
  WindowRecord& r = WindowTable[n];
  // A step of 0 would divide by zero below. The position is rounded up to the next stop: with
  // areaX 10 and step 50, textX 75 goes to 110, while 60 is already on a stop and stays.
  if (r.tabStep == 0) return;
  int64_t step = r.tabStep;
  if (TextVertical) r.textY = Sat(r.areaY + ((int64_t)r.textY - r.areaY + step - 1) / step * step);
  else r.textX = Sat(r.areaX + ((int64_t)r.textX - r.areaX + step - 1) / step * step);
}

void HomeOp(int n, int32_t v) {
  switch (v) {
    case 0: ClearTextArea(n); break;
    case 1: TextHome(n); break;
    case 2: ClearTextArea(n), TextHome(n); break;
    case 3: TextHomeKeepIndent(n); break;
    case 4: ClearTextArea(n), TextHomeKeepIndent(n); break;
  }
}

// "n=v" of the "$BR" and "$C" escapes; false when a part is missing (the text
// is consumed up to where it stopped).
bool ReadAssignment(const char*& p, int32_t* target, int32_t* value) {
  if (!ParseVarRef(p, *target)) return false;
  if (*p != '=') return false;
  p++;
  return ParseVarRef(p, *value) != 0;
}

}  // namespace

int DrawMesChar(int n, const char*& text, int update) {
  // Consuming the whole text lets callers that loop until the terminator finish.
  if (!ValidRecord(n)) {
    while (*text) text++;
    return MesDrawn;
  }
  for (;;) {
    unsigned char c = (unsigned char)*text;
    if (c == 0) return MesDrawn;
    switch (c) {
      case '-':
      case '/': {
        int r = NewLine(n, text, c == '/');
        if (r >= 0) return r;
        continue;
      }
      case '_':
        Tab(n);
        text++;
        continue;
      case '|':
        if (TextVertical) WindowTable[n].lineStart = WindowTable[n].textY;
        else WindowTable[n].lineStart = WindowTable[n].textX;
        text++;
        continue;
      case '$':
        break;
      default:
        return LayOut(n, text, text, -1, update);
    }
    // An escape.
    const char* start = text;
    const char* p = text + 1;
    char e = *p;
    if (e == 0) {
      text = p;
      return MesDrawn;
    }
    int32_t a = 0, v = 0;
    if (e == '.' || UpperIs(e, 'O')) {
      text = p + 1;
    } else if (UpperIs(e, 'B')) {
      p++;
      if (UpperIs(*p, 'R')) {
        p++;
        // When this sets the speed variable, ShowMesStep notices before it draws a further
        // character.
        if (ReadAssignment(p, &a, &v) && a >= 0) SetVar((uint32_t)a, v);
      }
      text = p;
    } else if (UpperIs(e, 'C')) {
      p++;
      // The override outlasts this call; the display code undoes it with RestoreTextAttrs when the
      // message ends.
      if (ReadAssignment(p, &a, &v)) OverrideTextAttr(a, v);
      text = p;
    } else if (UpperIs(e, 'G')) {
      p++;
      bool got = ParseVarRef(p, a) != 0;
      text = p;
      // The restart point is the "$", so a full page reads the whole escape again. A slot out of
      // range draws nothing and reading goes on.
      if (got && a >= 0 && a < DefMojiSlots) return LayOut(n, text, start, a, update);
    } else if (UpperIs(e, 'H')) {
      p++;
      bool got = ParseVarRef(p, v) != 0;
      text = p;
      // A value other than 0 is consumed without stopping.
      if (got && v == 0) return MesClickStop;
    } else if (UpperIs(e, 'M')) {
      p++;
      if (ParseVarRef(p, v)) HomeOp(n, v);
      text = p;
    } else if (UpperIs(e, 'W')) {
      p++;
      bool got = ParseVarRef(p, v) != 0;
      text = p;
      if (got) {
        // This is a duration, not yet a time; StartMesExpanded adds the clock to it.
        SetWaitDeadline((DWORD)v);
        return MesTimedStop;
      }
    } else {
      // "$$", "$-", "$/" and the like draw the character itself.
      text = p;
      // Restarting at the "$" matters here: resuming "$-" at the "-" would turn a literal
      // character into a line break.
      return LayOut(n, text, start, -1, update);
    }
  }
}

void SetWrapReserve(int n, int32_t v) {
  if (ValidRecord(n)) WindowTable[n].wrapReserve = v;
}

void SetTabStep(int n, int32_t v) {
  if (!ValidRecord(n)) return;
  WindowTable[n].tabStep = v;
  WindowTable[n].lineStart = WindowTable[n].areaX;
}

void SetMesChar(int n, const char* text) {
  if (!ValidRecord(n)) return;
  int32_t v = 0;
  // Same byte order as the code LayOut compares: bytes 0x82 0xA0 give 0xA082. For a one-byte text
  // the terminator supplies a high byte of 0.
  if (text[0]) v = (unsigned char)text[0] | ((unsigned char)text[1] << 8);
  WindowTable[n].mesChar = v;
}

void SetClearMode(int n, int32_t v) {
  if (ValidRecord(n)) WindowTable[n].clearMode = v;
}

void SetClearColour(int n, int32_t v) {
  if (ValidRecord(n)) WindowTable[n].clearColour = v;
}

void SetClearSource(int n, int32_t source, int32_t x, int32_t y, int32_t key) {
  if (!ValidRecord(n)) return;
  WindowRecord& r = WindowTable[n];
  r.clearSource = source, r.clearSourceX = x, r.clearSourceY = y, r.clearKey = key;
}
