// The running script text: the gosub-text levels and library slots that hold
// loaded texts, the program counter, and the operand reads and cache writes
// that handlers make at it.
//
// `ScriptPc` is a byte offset into the text of the current level, never a host
// address, so it can be pushed as a return offset or given to a script as is.
// `ScriptText`/`ScriptTextSize` mirror the current level's text; every read
// and write below is checked against that size: a read past the end gives
// zeros and stops at the end, a write there is dropped. Loaded texts carry a
// few zero bytes after their end, so an inline string always terminates.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

constexpr int GosubTextLevels = 256;
constexpr int LibSlotCount = 1024;
constexpr uint32_t ScriptTextGuard = 8; // zero bytes kept after every text

// A loaded, writable script text. `bytes` holds `size` bytes of the text and
// the zero guard after them.
struct ScriptTextData {
  std::vector<uint8_t> bytes;
  uint32_t size = 0;
  // `ScriptTextWrites` once the text was made: nothing kept before then was
  // read from it.
  uint64_t born = 0;
  // One byte per text byte, non-zero where something the engine keeps
  // (an instruction's record, a block's partner) was read from it
  // (`TextWatched`), with `TextWatchedHeader` where it was read as an
  // instruction's header; made on the first mark.
  std::vector<uint8_t> watched;
  // Where watched bytes changed: for each stretch of 2^`TextStampFineShift`
  // bytes, and of 2^`TextStampCoarseShift` bytes, the `ScriptTextWrites` of
  // the last change inside it (0: none); and the same for the bytes read as
  // headers. Made with `watched`.
  std::vector<uint64_t> fineStamps, coarseStamps;
  std::vector<uint64_t> headerFineStamps, headerCoarseStamps;
  uint64_t lastChange = 0, lastHeaderChange = 0;  // the last of each
};
constexpr uint8_t TextWatched = 1;
constexpr uint8_t TextWatchedHeader = 2;
constexpr uint32_t TextStampFineShift = 6;     // 64 bytes
constexpr uint32_t TextStampCoarseShift = 12;  // 4 KB
// Levels share a library slot's text with the slot, so replacing or freeing
// the slot while one of its calls runs cannot pull the text from under it.
using ScriptTextRef = std::shared_ptr<ScriptTextData>;

// Takes over the bytes of a loaded file as a script text. Null when the text
// is too large to address with 32-bit offsets or memory ran out.
ScriptTextRef MakeScriptText(std::vector<uint8_t>&& bytes);

struct GosubTextEntry {
  ScriptTextRef text;  // null: no text at this level
  uint8_t flag = 0;    // 0 the level owns its text; 1 a borrowed library text
};

extern GosubTextEntry GosubTextStack[GosubTextLevels];
extern int GosubTextLevel;                  // the current level, 0 = the main text
extern ScriptTextRef LibTable[LibSlotCount];

// Counts the texts made, the refills of the command table and the writes
// (by the three writers below) that change a watched byte of a text. What
// was read from a text and kept, its bytes watched (`WatchTextBytes`), is
// still there while the count stands where it was: no watched byte changed,
// and no other text can have taken the place of one that was released. A
// write into bytes nothing kept was read from (a block's own cache words,
// as a rule) leaves the count alone, so the loops around it keep what they
// read.
//
// When the count has moved, what was kept is asked whether it still holds
// (`TextRangeHolds`): a write drops only what was read from the bytes
// around the one it changed, in the text it changed.
extern uint64_t ScriptTextWrites;
// Marks `count` bytes of the running text from `pos` (as far as the text
// reaches) as read into something kept; the header of the instruction at
// `pos` as read as such.
void WatchTextBytes(uint32_t pos, uint32_t count);
void WatchTextHeader(uint32_t pos);
// Whether what was read from bytes `from` to `to` of the running text (with
// `headers`, only the headers of the instructions there) and kept when the
// count stood at `made` still holds: the text is the one it was read from,
// the command table has not been refilled since, and no watched byte near
// those bytes (read as a header) has changed.
bool TextRangeHolds(uint32_t from, uint32_t to, uint64_t made, bool headers = false);
// Drops everything kept from every text (the command table was refilled:
// what was decoded for the old one is stale).
void DropKeptTextReads();
// The stretches of the running text read since `BeginTextSpans` (what a
// record is decoded from): every byte marked, and apart from them the
// stretches whose headers alone were read by scans (a kept answer's
// included).
struct TextSpan {
  uint32_t from, to;  // empty: from >= to
};
extern TextSpan ReadSpan, HeaderSpan;
void BeginTextSpans(uint32_t from, uint32_t to);
void NoteHeaderSpan(uint32_t from, uint32_t to);
// A write changed watched byte `pos` of the running text (the writers
// below).
void MarkTextChanged(uint32_t pos);

extern uint32_t ScriptPc;        // offset of the current byte in the running text
extern uint8_t* ScriptText;      // the running text (never null; empty when none)
extern uint32_t ScriptTextSize;  // its size in bytes
extern uint8_t* ScriptTextWatch; // its watched bytes; null while none is

// Level 0 receives `text` as the main text (owned); every other level is
// emptied, level 0 becomes current and `ScriptPc` is 0.
void SetMainText(ScriptTextRef text);
// Puts `text` on a new level above the current one and makes it current;
// `ScriptPc` is left to the caller. 0 when all 256 levels are in use.
int PushTextLevel(ScriptTextRef text, uint8_t flag);
// Leaves the current level (its text is released, a borrowed one stays in its
// slot) and makes the level below current. 0 at level 0.
int PopTextLevel();
// Empties every level and makes level 0 current (start-up, shutdown).
void ClearTextLevels();
// Empties the 1024 library slots (start-up).
void ClearLibTable();
// Library slot `slot` (in range) holds `text` from now on; 1 when that is a
// text, 0 when it is none.
int SetLibText(int32_t slot, ScriptTextRef text);
// Library slot `slot` (in range) holds nothing.
void FreeLibText(int32_t slot);
// Releases every level's text and every library slot (shutdown).
void FreeScriptTexts();
// Makes the text of `level` the running text (after a level changed).
void SelectTextLevel(int level);

// Operand readers at `ScriptPc`.
uint8_t FetchByte();
// A word cut by the text's end: the missing bytes read as zero.
uint32_t FetchDwordCut();
// FetchDword (inline, below): the word at `ScriptPc`.
// The inline NUL-terminated string at `ScriptPc`; moves past its terminator.
const char* FetchString();

// Cache writes into the running text.
void PatchDword(uint32_t value);
void PatchByte(uint8_t value);
// Writes a byte at offset `pos` of the running text and advances `pos`
// (inline, below).

inline uint16_t ReadWordAt(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
inline uint32_t ReadDwordAt(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline uint32_t FetchDword() {
  uint32_t pc = ScriptPc;
  if (pc < ScriptTextSize && ScriptTextSize - pc >= 4) {
    ScriptPc = pc + 4;
    return ReadDwordAt(ScriptText + pc);
  }
  return FetchDwordCut();
}

// A write that changes a watched byte discards what was kept; block
// statements write their closers' cache words this way on every entry.
[[gnu::always_inline]] inline void PutByte(uint32_t& pos, uint8_t value) {
  if (pos < ScriptTextSize && ScriptText[pos] != value) {
    ScriptText[pos] = value;
    if (ScriptTextWatch && ScriptTextWatch[pos]) MarkTextChanged(pos);
  }
  pos++;
}

// A cache word of a block's closer at `pos`, written as `PutByte` writes
// (a byte past the text's end is dropped), and not at all where the text
// holds it already: a loop writes its closer's cache on every entry.
[[gnu::always_inline]] inline void PutCacheWord(uint32_t pos, uint32_t value) {
  if (pos < ScriptTextSize && ScriptTextSize - pos >= 4 && ReadDwordAt(ScriptText + pos) == value) return;
  for (int i = 0; i < 4; i++) PutByte(pos, (uint8_t)(value >> (8 * i)));
}
