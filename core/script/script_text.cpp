// Loaded script texts, the gosub-text levels and the reads at the program
// counter.
#include "core/script/script_text.h"

#include <cstring>
#include <new>
#include <utility>

GosubTextEntry GosubTextStack[GosubTextLevels];
int GosubTextLevel = 0;
ScriptTextRef LibTable[LibSlotCount];

uint64_t ScriptTextWrites = 0;
uint32_t ScriptPc = 0;
// Stands in for the running text while no level holds one.
static uint8_t EmptyText[ScriptTextGuard];
uint8_t* ScriptText = EmptyText;
uint32_t ScriptTextSize = 0;
uint8_t* ScriptTextWatch = nullptr;
// The running text's data, while a level holds it.
static ScriptTextData* RunningText = nullptr;
// Nothing kept before this count holds (the command table was refilled).
static uint64_t KeptSince = 0;
TextSpan ReadSpan, HeaderSpan;

ScriptTextRef MakeScriptText(std::vector<uint8_t>&& bytes) {
  if (bytes.size() > 0x7FFFFFFFu) return nullptr;
  ScriptTextRef text(new (std::nothrow) ScriptTextData);
  if (!text) return nullptr;
  text->size = (uint32_t)bytes.size();
  text->bytes = std::move(bytes);
  text->bytes.resize((size_t)text->size + ScriptTextGuard, 0);
  text->born = ++ScriptTextWrites;
  return text;
}

void SelectTextLevel(int level) {
  if (level < 0 || level >= GosubTextLevels) return;
  GosubTextLevel = level;
  const ScriptTextRef& text = GosubTextStack[level].text;
  if (text) {
    RunningText = text.get();
    ScriptText = text->bytes.data();
    ScriptTextSize = text->size;
    ScriptTextWatch = text->watched.empty() ? nullptr : text->watched.data();
  } else {
    RunningText = nullptr;
    ScriptText = EmptyText;
    ScriptTextSize = 0;
    ScriptTextWatch = nullptr;
  }
}

void BeginTextSpans(uint32_t from, uint32_t to) {
  ReadSpan = {from, to};
  HeaderSpan = {UINT32_MAX, 0};
}

static void Extend(TextSpan& span, uint32_t from, uint32_t to) {
  if (from < span.from) span.from = from;
  if (to > span.to) span.to = to;
}

void NoteHeaderSpan(uint32_t from, uint32_t to) { Extend(HeaderSpan, from, to); }

// Marks bytes `pos` to `end` (inside the text) with `mark`.
static void Watch(uint32_t pos, uint32_t end, uint8_t mark) {
  if (!ScriptTextWatch) {
    ScriptTextData* text = RunningText;
    if (!text || text->bytes.data() != ScriptText) return;
    text->watched.assign(text->size, 0);
    size_t fine = ((size_t)text->size >> TextStampFineShift) + 1;
    size_t coarse = ((size_t)text->size >> TextStampCoarseShift) + 1;
    text->fineStamps.assign(fine, 0);
    text->coarseStamps.assign(coarse, 0);
    text->headerFineStamps.assign(fine, 0);
    text->headerCoarseStamps.assign(coarse, 0);
    ScriptTextWatch = text->watched.data();
  }
  for (uint32_t i = pos; i < end; i++) ScriptTextWatch[i] |= mark;
}

void WatchTextBytes(uint32_t pos, uint32_t count) {
  if (pos >= ScriptTextSize) return;
  uint32_t end = ScriptTextSize - pos < count ? ScriptTextSize : pos + count;
  Extend(ReadSpan, pos, end);
  Watch(pos, end, TextWatched);
}

void WatchTextHeader(uint32_t pos) {
  if (pos >= ScriptTextSize) return;
  uint32_t end = ScriptTextSize - pos < 4 ? ScriptTextSize : pos + 4;
  Extend(HeaderSpan, pos, end);
  Watch(pos, end, TextWatched | TextWatchedHeader);
}

// The stamps say what the change drops: everything read from bytes of its
// stretch, and when the byte was read as a header, every scan over the
// stretch too. The marks of what is dropped go with it (what is read again
// marks its bytes again), so a byte nothing reads any longer can change
// without dropping anything.
void MarkTextChanged(uint32_t pos) {
  ScriptTextWrites++;
  ScriptTextData* text = RunningText;
  if (!text || text->fineStamps.empty()) return;
  uint32_t chunk = pos >> TextStampFineShift;
  text->fineStamps[chunk] = ScriptTextWrites;
  text->coarseStamps[pos >> TextStampCoarseShift] = ScriptTextWrites;
  text->lastChange = ScriptTextWrites;
  bool header = text->watched[pos] & TextWatchedHeader;
  if (header) {
    text->headerFineStamps[chunk] = ScriptTextWrites;
    text->headerCoarseStamps[pos >> TextStampCoarseShift] = ScriptTextWrites;
    text->lastHeaderChange = ScriptTextWrites;
  }
  uint32_t from = chunk << TextStampFineShift;
  uint32_t to = text->size - from < (1u << TextStampFineShift) ? text->size : from + (1u << TextStampFineShift);
  for (uint32_t i = from; i < to; i++)
    if (header || !(text->watched[i] & TextWatchedHeader)) text->watched[i] = 0;
}

bool TextRangeHolds(uint32_t from, uint32_t to, uint64_t made, bool headers) {
  const ScriptTextData* text = RunningText;
  if (!text || text->bytes.data() != ScriptText || made < text->born || made < KeptSince) return false;
  if ((headers ? text->lastHeaderChange : text->lastChange) <= made || from >= to) return true;
  if (to > text->size) to = text->size;
  if (from >= to) return true;
  const uint64_t* fine = headers ? text->headerFineStamps.data() : text->fineStamps.data();
  const uint64_t* coarse = headers ? text->headerCoarseStamps.data() : text->coarseStamps.data();
  uint32_t last = to - 1;
  for (uint32_t block = from >> TextStampCoarseShift; block <= last >> TextStampCoarseShift; block++) {
    if (coarse[block] <= made) continue;
    // Something in this stretch changed since: where?
    uint32_t lo = block << TextStampCoarseShift > from ? block << TextStampCoarseShift : from;
    uint32_t hi = ((block + 1) << TextStampCoarseShift) - 1 < last ? ((block + 1) << TextStampCoarseShift) - 1 : last;
    for (uint32_t chunk = lo >> TextStampFineShift; chunk <= hi >> TextStampFineShift; chunk++)
      if (fine[chunk] > made) return false;
  }
  return true;
}

void DropKeptTextReads() { KeptSince = ++ScriptTextWrites; }

// A write of `value` at `pos` (inside the text) changes what was kept when
// the byte is watched and differs.
static inline void WriteTextByte(uint32_t pos, uint8_t value) {
  if (ScriptText[pos] == value) return;
  ScriptText[pos] = value;
  if (ScriptTextWatch && ScriptTextWatch[pos]) MarkTextChanged(pos);
}

void SetMainText(ScriptTextRef text) {
  for (int level = 1; level < GosubTextLevels; level++) GosubTextStack[level] = GosubTextEntry{};
  GosubTextStack[0].text = std::move(text);
  GosubTextStack[0].flag = 0;
  SelectTextLevel(0);
  ScriptPc = 0;
}

int PushTextLevel(ScriptTextRef text, uint8_t flag) {
  if (GosubTextLevel + 1 >= GosubTextLevels) return 0;
  GosubTextEntry& entry = GosubTextStack[GosubTextLevel + 1];
  entry.text = std::move(text);
  entry.flag = flag;
  SelectTextLevel(GosubTextLevel + 1);
  return 1;
}

int PopTextLevel() {
  if (GosubTextLevel <= 0) return 0;
  GosubTextStack[GosubTextLevel] = GosubTextEntry{};
  SelectTextLevel(GosubTextLevel - 1);
  return 1;
}

void ClearTextLevels() {
  for (GosubTextEntry& entry : GosubTextStack) entry = GosubTextEntry{};
  SelectTextLevel(0);
}

void ClearLibTable() {
  for (ScriptTextRef& slot : LibTable) slot.reset();
}

int SetLibText(int32_t slot, ScriptTextRef text) {
  LibTable[slot] = std::move(text);
  return LibTable[slot] ? 1 : 0;
}

void FreeLibText(int32_t slot) { LibTable[slot].reset(); }

void FreeScriptTexts() {
  ClearTextLevels();
  ClearLibTable();
}

uint8_t FetchByte() {
  if (ScriptPc >= ScriptTextSize) return 0;
  return ScriptText[ScriptPc++];
}

uint32_t FetchDwordCut() {
  uint32_t value = 0;
  for (int i = 0; i < 4; i++) value |= (uint32_t)FetchByte() << (8 * i);
  return value;
}

const char* FetchString() {
  if (ScriptPc >= ScriptTextSize) return reinterpret_cast<const char*>(EmptyText);
  const char* s = reinterpret_cast<const char*>(ScriptText + ScriptPc);
  // The guard after the text ends an unterminated last string.
  const void* end = std::memchr(s, 0, ScriptTextSize - ScriptPc);
  ScriptPc = end ? (uint32_t)(static_cast<const char*>(end) - reinterpret_cast<const char*>(ScriptText)) + 1
                 : ScriptTextSize;
  return s;
}

void PatchDword(uint32_t value) {
  uint32_t pc = ScriptPc;
  if (pc < ScriptTextSize && ScriptTextSize - pc >= 4) {
    for (int i = 0; i < 4; i++) WriteTextByte(pc + i, (uint8_t)(value >> (8 * i)));
    ScriptPc = pc + 4;
    return;
  }
  for (int i = 0; i < 4; i++) PatchByte((uint8_t)(value >> (8 * i)));
}

void PatchByte(uint8_t value) {
  if (ScriptPc >= ScriptTextSize) return;
  WriteTextByte(ScriptPc++, value);
}
