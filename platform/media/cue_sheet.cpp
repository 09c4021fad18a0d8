// The CUE sheet reader: one command per line, words split at blanks, a
// quoted word may hold blanks. Only what a single-file raw image needs is
// kept; descriptive commands are skipped.
#include "platform/media/cue_sheet.h"

#include <cstring>

namespace {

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
  size_t b = a == std::string::npos ? a : s.find(':', a + 1);
  if (b == std::string::npos) return 0;
  int m, sec, f;
  if (!Number(s.substr(0, a), 999, &m) || !Number(s.substr(a + 1, b - a - 1), 59, &sec) ||
      !Number(s.substr(b + 1), 74, &f))
    return 0;
  *sectors = (uint32_t)((m * 60 + sec) * 75 + f);
  return 1;
}

}  // namespace

int CueParse(const char* text, size_t size, CueSheet* out) {
  *out = CueSheet{};
  if (!text || size == 0 || size > CueMaxBytes) return 0;
  bool haveFile = false;
  bool haveIndex0 = false, haveIndex1 = false;
  uint32_t index0 = 0;
  int lastIndex = -1;
  std::vector<std::string> words;
  size_t pos = 0;
  // A UTF-8 byte-order mark is allowed before the first command.
  if (size >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) pos = 3;
  auto finishTrack = [&]() -> int {
    if (out->tracks.empty()) return 1;
    CueTrack& t = out->tracks.back();
    if (!haveIndex1) return 0;
    if (haveIndex0) t.pregap = t.start - index0;
    if (out->tracks.size() > 1) {
      const CueTrack& prev = out->tracks[out->tracks.size() - 2];
      if (t.start - t.pregap <= prev.start) return 0;
    }
    return 1;
  };
  while (pos < size) {
    size_t end = pos;
    while (end < size && text[end] != '\n' && text[end] != '\r') end++;
    if (end - pos > MaxLine) return 0;
    std::string line(text + pos, end - pos);
    pos = end;
    while (pos < size && (text[pos] == '\n' || text[pos] == '\r')) pos++;
    if (line.find('\0') != std::string::npos) return 0;
    if (!SplitWords(line, &words)) return 0;
    if (words.empty()) continue;
    const std::string& cmd = words[0];
    if (Upper(cmd, "REM") || Upper(cmd, "CATALOG") || Upper(cmd, "CDTEXTFILE") || Upper(cmd, "TITLE") ||
        Upper(cmd, "PERFORMER") || Upper(cmd, "SONGWRITER") || Upper(cmd, "ISRC") || Upper(cmd, "FLAGS"))
      continue;
    if (Upper(cmd, "FILE")) {
      if (haveFile || words.size() != 3 || words[1].empty() || !Upper(words[2], "BINARY")) return 0;
      haveFile = true;
      out->file = words[1];
    } else if (Upper(cmd, "TRACK")) {
      if (!haveFile || words.size() != 3 || !finishTrack()) return 0;
      CueTrack t;
      if (!Number(words[1], 99, &t.number) || t.number < 1) return 0;
      if (!out->tracks.empty() && t.number != out->tracks.back().number + 1) return 0;
      if (Upper(words[2], "AUDIO"))
        t.audio = true;
      else if (!Upper(words[2], "MODE1/2352") && !Upper(words[2], "MODE2/2352"))
        return 0;
      out->tracks.push_back(t);
      haveIndex0 = haveIndex1 = false;
      lastIndex = -1;
    } else if (Upper(cmd, "INDEX")) {
      int n;
      uint32_t at;
      if (out->tracks.empty() || words.size() != 3 || !Number(words[1], 99, &n) || !Position(words[2], &at))
        return 0;
      if (n <= lastIndex) return 0;
      if (n == 0) {
        haveIndex0 = true;
        index0 = at;
      } else if (n == 1) {
        if (haveIndex0 && at < index0) return 0;
        haveIndex1 = true;
        out->tracks.back().start = at;
      } else if (!haveIndex1) {
        return 0;
      }
      lastIndex = n;
    } else if (Upper(cmd, "PREGAP") || Upper(cmd, "POSTGAP")) {
      // Gaps that are not in the file would shift every later position;
      // images with them are refused rather than played out of place.
      return 0;
    } else {
      return 0;
    }
  }
  if (out->tracks.empty() || !finishTrack()) return 0;
  return 1;
}

int CueFitsImage(const CueSheet& sheet, uint64_t bytes) {
  uint64_t sectors = bytes / 2352;
  if (sheet.tracks.empty()) return 0;
  for (size_t i = 0; i < sheet.tracks.size(); i++) {
    uint64_t next = i + 1 < sheet.tracks.size() ? sheet.tracks[i + 1].start - sheet.tracks[i + 1].pregap : sectors;
    if (sheet.tracks[i].start >= next || sheet.tracks[i].start >= sectors) return 0;
  }
  return 1;
}
