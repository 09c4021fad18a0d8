// The CUE sheet reader: one command per line, words split at blanks, a
// quoted word may hold blanks, keywords in any case. Only what a raw image
// needs is kept; descriptive commands are skipped. The layout puts the
// files one after another on a disc.
#include "platform/media/cue_sheet.h"

#include <cstdio>
#include <cstring>

#include "platform/kernel/sjis.h"

namespace {

// Counted without the line's end, and checked before the line is copied or split.
constexpr size_t MaxLine = 1024;

// The words of one line; 0 when a quote is left open.
int SplitWords(const std::string& line, std::vector<std::string>* words) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) i++;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      // A quoted word ends at the next quote, not at a blank, so FILE "my disc.bin" BINARY gives
      // three words. "" still gives a word, an empty one, and CueParse refuses it as a file name.
      // A quote in the middle of a bare word is an ordinary character.
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return 0;
      w = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') w += line[i++];
    }
    words->push_back(w);
  }
  return 1;
}

// Compares `a` with `b` ignoring ASCII case; `b` must be given in capitals, since only `a` is
// folded.
bool Upper(const std::string& a, const char* b) {
  if (a.size() != strlen(b)) return false;
  for (size_t i = 0; i < a.size(); i++) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = (char)(c - 32);
    if (c != b[i]) return false;
  }
  return true;
}

// "nn" of 1 to 3 digits.
int Number(const std::string& s, int max, int* out) {
  // Three digits at most keep v within 999, so the sum cannot overflow. *out is written only on
  // success.
  if (s.empty() || s.size() > 3) return 0;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  if (v > max) return 0;
  *out = v;
  return 1;
}

// "mm:ss:ff" in sectors.
int Position(const std::string& s, uint32_t* sectors) {
  size_t a = s.find(':');
  // With no first colon, b takes npos as well, so one test covers both. A third colon ends up in
  // the last part, where Number refuses it.
  size_t b = a == std::string::npos ? a : s.find(':', a + 1);
  if (b == std::string::npos) return 0;
  int m, sec, f;
  // "02:10:37" gives (2 * 60 + 10) * 75 + 37 = 9787. The largest, 999:59:74, is 4499999 and fits
  // an int.
  if (!Number(s.substr(0, a), 999, &m) || !Number(s.substr(a + 1, b - a - 1), 59, &sec) ||
      !Number(s.substr(b + 1), 74, &f))
    return 0;
  *sectors = (uint32_t)((m * 60 + sec) * 75 + f);
  return 1;
}

// A name that holds a folder separator. A slash is never part of a
// Shift-JIS character; a backslash is one only on a character boundary
// (it is the trail byte of ソ, 表 and others). In UTF-8 no character holds
// either byte.
bool HasFolder(const std::string& name, bool utf8) {
  if (name.find('/') != std::string::npos) return true;
  if (utf8) return name.find('\\') != std::string::npos;
  for (const char* s = name.c_str(); int k = SjisCharLen(s); s += k)
    if (k == 1 && *s == '\\') return true;
  return false;
}

}  // namespace

namespace {

int Refuse(CueError* why, int line, const std::string& reason) {
  if (why) {
    why->line = line;
    why->reason = reason;
  }
  return 0;
}

std::string TrackName(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "TRACK %02d", n);
  return b;
}

}  // namespace

// Reads the sheet line by line, with the flags below describing the track still being read. On a
// refusal *out may hold what was read so far, so use it only after a 1. LoadImage reads up to one
// byte past CueMaxBytes, so a longer sheet is refused here by its size instead of being played cut
// short.
int CueParse(const char* text, size_t size, CueSheet* out, CueError* why) {
  *out = CueSheet{};
  if (why) *why = CueError{};
  if (!text || size == 0) return Refuse(why, 0, "the sheet is empty");
  if (size > CueMaxBytes) return Refuse(why, 0, "the sheet is longer than 64 KB");
  // Per track: its indexes (INDEX 00 may sit in the file before the one
  // that holds INDEX 01), its gaps.
  bool haveIndex0 = false, haveIndex1 = false, haveIndex = false, havePregap = false, havePostgap = false;
  // Means something only while haveIndex0 is set, and is comparable with INDEX 01 only when
  // index0File is the same file.
  uint32_t index0 = 0;
  int index0File = -1;
  int lastIndex = -1;
  std::vector<int> startsInFile;  // INDEX 01 lines of each file
  std::vector<std::string> words;
  size_t pos = 0;
  int lineNo = 0;
  // A UTF-8 byte-order mark is allowed before the first command.
  if (size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    pos = 3;
    out->utf8 = true;
  }
  // Checks the last track once all its lines are in: at the next TRACK, before that one is pushed
  // and the flags are reset, and again after the last line. Before the first TRACK it has nothing
  // to do.
  auto finishTrack = [&]() -> int {
    if (out->tracks.empty()) return 1;
    CueTrack& t = out->tracks.back();
    if (!haveIndex1) return Refuse(why, t.line, TrackName(t.number) + " has no INDEX 01");
    // INDEX 00 at 03:00:00 (13500) and INDEX 01 at 03:02:00 (13650) give a pregap of 150. When
    // INDEX 00 sits in the file before, no pregap is set, and CueLayout gives that file's tail to
    // the previous track.
    if (haveIndex0 && index0File == t.file) t.pregap = t.start - index0;
    if (out->tracks.size() > 1) {
      const CueTrack& prev = out->tracks[out->tracks.size() - 2];
      // Positions count from the start of each file, so only tracks of one file compare. CueLayout
      // needs this: it ends the previous track where this pregap begins, and that must lie beyond
      // the previous start.
      if (prev.file == t.file && t.start - t.pregap <= prev.start)
        return Refuse(why, t.line, TrackName(t.number) + " does not start after the track before it");
    }
    return 1;
  };
  while (pos < size) {
    size_t end = pos;
    while (end < size && text[end] != '\n' && text[end] != '\r') end++;
    lineNo++;  // CR LF ends one line, not two
    if (end - pos > MaxLine) return Refuse(why, lineNo, "the line is longer than 1024 bytes");
    std::string line(text + pos, end - pos);
    pos = end;
    if (pos < size && text[pos] == '\r') pos++;
    if (pos < size && text[pos] == '\n') pos++;
    // A std::string keeps a NUL, but a name read through c_str() would end at it.
    if (line.find('\0') != std::string::npos) return Refuse(why, lineNo, "the line holds a NUL byte");
    if (!SplitWords(line, &words)) return Refuse(why, lineNo, "a quote is not closed");
    if (words.empty()) continue;
    const std::string& cmd = words[0];
    // Skipped without a look at their arguments, though the words are already split: an open quote
    // refuses the sheet even in a REM.
    if (Upper(cmd, "REM") || Upper(cmd, "CATALOG") || Upper(cmd, "CDTEXTFILE") || Upper(cmd, "TITLE") ||
        Upper(cmd, "PERFORMER") || Upper(cmd, "SONGWRITER") || Upper(cmd, "ISRC") || Upper(cmd, "FLAGS"))
      continue;
    if (Upper(cmd, "FILE")) {
      if (words.size() != 3 || words[1].empty()) return Refuse(why, lineNo, "FILE needs a name and a type");
      if (!Upper(words[2], "BINARY"))
        return Refuse(why, lineNo, "FILE of type " + words[2] + ": only BINARY images of raw sectors are played");
      if (HasFolder(words[1], out->utf8))
        return Refuse(why, lineNo, "FILE \"" + words[1] + "\" is not in the sheet's own folder");
      // A file counts as used once it holds an INDEX 01; an INDEX 00 alone is not enough. The line
      // reported is that of the earlier FILE.
      if (!out->files.empty() && startsInFile.back() == 0)
        return Refuse(why, out->fileLines.back(), "FILE \"" + out->files.back() + "\" holds no track");
      if (out->files.size() >= 99) return Refuse(why, lineNo, "more than 99 FILE lines");
      out->files.push_back(words[1]);
      out->fileLines.push_back(lineNo);
      startsInFile.push_back(0);
    } else if (Upper(cmd, "TRACK")) {
      if (out->files.empty()) return Refuse(why, lineNo, "TRACK before any FILE");
      if (words.size() != 3) return Refuse(why, lineNo, "TRACK needs a number and a mode");
      if (!finishTrack()) return 0;
      CueTrack t;
      t.line = lineNo;
      // Provisional: a FILE may come between TRACK and INDEX 01, and INDEX 01 then moves the track
      // to the new file.
      t.file = (int)out->files.size() - 1;
      if (!Number(words[1], 99, &t.number) || t.number < 1)
        return Refuse(why, lineNo, "TRACK number " + words[1] + " is not 1 to 99");
      if (!out->tracks.empty() && t.number != out->tracks.back().number + 1)
        return Refuse(why, lineNo, "TRACK " + words[1] + " does not follow the track before it");
      // With the check above, numbers run 1, 2, 3 without holes, which is why CdDriveReadToc can
      // give 1 as the first track.
      if (out->tracks.empty() && t.number != 1) return Refuse(why, lineNo, "the first TRACK is not 01");
      if (Upper(words[2], "AUDIO"))
        t.audio = true;
      else if (!Upper(words[2], "MODE1/2352") && !Upper(words[2], "MODE2/2352"))
        return Refuse(why, lineNo, "TRACK mode " + words[2] + ": only AUDIO, MODE1/2352 and MODE2/2352 are played");
      out->tracks.push_back(t);
      haveIndex0 = haveIndex1 = haveIndex = havePregap = havePostgap = false;
      index0File = -1;
      lastIndex = -1;
    } else if (Upper(cmd, "INDEX")) {
      int n;
      uint32_t at;
      if (out->tracks.empty()) return Refuse(why, lineNo, "INDEX before any TRACK");
      if (words.size() != 3 || !Number(words[1], 99, &n) || !Position(words[2], &at))
        return Refuse(why, lineNo, "INDEX needs a number and a position mm:ss:ff");
      // lastIndex starts at -1, so a track may open with 00 or 01. Repeats and steps back are
      // refused, skipped numbers are not.
      if (n <= lastIndex) return Refuse(why, lineNo, "INDEX numbers do not rise");
      if (havePostgap) return Refuse(why, lineNo, "INDEX after POSTGAP");
      int file = (int)out->files.size() - 1;
      if (n == 0) {
        haveIndex0 = true;
        index0 = at;
        index0File = file;
      } else if (n == 1) {
        // Equal positions pass and make a pregap of 0.
        if (haveIndex0 && index0File == file && at < index0) return Refuse(why, lineNo, "INDEX 01 before INDEX 00");
        haveIndex1 = true;
        out->tracks.back().start = at;
        out->tracks.back().file = file;
        startsInFile.back()++;
      } else if (!haveIndex1) {
        // From INDEX 02 on only the order of the numbers matters; the positions are not kept.
        return Refuse(why, lineNo, "INDEX before INDEX 01");
      }
      haveIndex = true;
      lastIndex = n;
    } else if (Upper(cmd, "PREGAP") || Upper(cmd, "POSTGAP")) {
      bool pre = Upper(cmd, "PREGAP");
      uint32_t gap;
      if (out->tracks.empty()) return Refuse(why, lineNo, cmd + " before any TRACK");
      if (words.size() != 2 || !Position(words[1], &gap)) return Refuse(why, lineNo, cmd + " needs a length mm:ss:ff");
      if (pre && (havePregap || haveIndex)) return Refuse(why, lineNo, "PREGAP after INDEX or twice in a track");
      if (!pre && (havePostgap || !haveIndex1)) return Refuse(why, lineNo, "POSTGAP before INDEX 01 or twice in a track");
      (pre ? out->tracks.back().gapBefore : out->tracks.back().gapAfter) = gap;
      (pre ? havePregap : havePostgap) = true;
    } else {
      // Said as printable text whatever the bytes were.
      std::string shown = cmd.substr(0, 40);
      // Bytes of 0x80 and up become '?' whether char is signed (below 0x20) or not (above 0x7E).
      for (char& ch : shown)
        if (ch < 0x20 || ch > 0x7E) ch = '?';
      return Refuse(why, lineNo, "unknown command " + shown);
    }
  }
  if (out->tracks.empty()) return Refuse(why, 0, "no TRACK");
  if (!finishTrack()) return 0;
  // Each new FILE has checked the one before it, so only the last file can fail here.
  for (size_t f = 0; f < out->files.size(); f++)
    if (startsInFile[f] == 0) return Refuse(why, out->fileLines[f], "FILE \"" + out->files[f] + "\" holds no track");
  return 1;
}

// Turns positions within files into positions on one disc; `sizes` holds bytes, one for each FILE
// in order. Example: a file of 30000 sectors, track 1 at 0, track 2 with INDEX 00 at 13500 and
// INDEX 01 at 13650. The extents are 0 to 13500 and 13500 to 30000, the starts 0 and 13650, the
// lead-out 30000.
int CueLayout(const CueSheet& sheet, const std::vector<uint64_t>& sizes, CueDisc* out, CueError* why) {
  *out = CueDisc{};
  if (why) *why = CueError{};
  if (sheet.tracks.empty() || sizes.size() != sheet.files.size()) return Refuse(why, 0, "no tracks");
  uint64_t disc = 0;
  std::vector<uint64_t> starts(sheet.tracks.size());
  // Appends a run of sectors at the disc's end; file -1 is silence, and offset counts sectors, not
  // bytes. Empty runs are dropped, so the extents rise without holes, as the binary search in
  // ReadImageLocked needs.
  auto add = [&](int file, uint64_t offset, uint64_t sectors) {
    if (sectors == 0) return;
    out->extents.push_back(CueExtent{(uint32_t)disc, (uint32_t)sectors, file, offset});
    disc += sectors;
  };
  size_t i = 0;
  for (size_t f = 0; f < sheet.files.size(); f++) {
    // A partial sector at the end is dropped.
    uint64_t fileSectors = sizes[f] / 2352;
    // How far this file has been laid out. It begins at 0, not at the first INDEX 01, so sectors
    // ahead of that index are on the disc too.
    uint64_t cursor = 0;
    for (; i < sheet.tracks.size() && sheet.tracks[i].file == (int)f; i++) {
      const CueTrack& t = sheet.tracks[i];
      bool lastInFile = i + 1 >= sheet.tracks.size() || sheet.tracks[i + 1].file != (int)f;
      uint64_t to = lastInFile ? fileSectors : sheet.tracks[i + 1].start - sheet.tracks[i + 1].pregap;
      // An end past the file is not caught for this track, but the next track then starts beyond
      // the file and is refused in its turn.
      if (t.start >= to || t.start >= fileSectors) {
        char n[32];
        std::snprintf(n, sizeof n, "%llu", (unsigned long long)fileSectors);
        return Refuse(why, t.line, TrackName(t.number) + " has no sector in FILE \"" + sheet.files[f] + "\" (" + n +
                                       " sectors)");
      }
      add(-1, 0, t.gapBefore);
      // Taken after the PREGAP silence and before the file's sectors are added. The difference is
      // the part ahead of INDEX 01, such as 150 sectors from INDEX 00.
      starts[i] = disc + (t.start - cursor);
      add((int)f, cursor, to - cursor);
      add(-1, 0, t.gapAfter);
      cursor = to;
      // Checked in 64 bits after each track, before the starts and the lead-out are narrowed to
      // 32.
      if (disc > CueMaxSectors) return Refuse(why, t.line, "the disc would be longer than 1000 minutes");
    }
  }
  out->leadout = (uint32_t)disc;
  for (size_t k = 0; k < sheet.tracks.size(); k++) {
    CueDiscTrack t;
    t.start = (uint32_t)starts[k];
    // Runs to the next INDEX 01, so a track's length includes the gap and pregap of the one after
    // it: 13650, not 13500, for track 1 of the example.
    t.sectors = (uint32_t)((k + 1 < starts.size() ? starts[k + 1] : disc) - starts[k]);
    t.audio = sheet.tracks[k].audio;
    out->tracks.push_back(t);
  }
  return 1;
}
