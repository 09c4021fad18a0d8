// Saved games; see save_data.h. Every size read from a file is bounded by
// what was read or decoded: a short or damaged save loads what it holds and
// never reads past its data.
#include "files/save_data.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "core/base/error.h"
#include "core/base/script_vars.h"
#include "core/base/instance.h"
#include "core/base/text_names.h"
#include "files/file_access.h"
#include "files/load_file.h"
#include "files/lzss.h"
#include "platform/kernel/files.h"

static const BYTE SaveMagic[3] = {0x00, 0xFF, 0x80};

// Why the last saved game could not be loaded once it was open, for the
// line that names it; empty when it could not be opened.
static std::string LoadProblem;

DWORD SaveBlockVarCount() {
  if (VarCountA <= 0 || ScriptVarCount <= SaveBlockVarBase) return 0;
  DWORD room = ScriptVarCount - SaveBlockVarBase;
  return (DWORD)VarCountA < room ? (DWORD)VarCountA : room;
}

DWORD SaveBlockSize() { return 4 * SaveBlockVarCount() + 4 * SaveFixedVars + SaveNameSize; }

void BuildSaveBlock(BYTE* block) {
  DWORD n = SaveBlockVarCount();
  memcpy(block, ScriptVars, 4 * SaveFixedVars);
  memcpy(block + 4 * SaveFixedVars, ScriptVars + SaveBlockVarBase, 4 * (size_t)n);
  memcpy(block + 4 * SaveFixedVars + 4 * (size_t)n, MainTextName(), SaveNameSize);
  block[SaveBlockSize() - 1] = 0;
}

// Copies part of a block [from, from + len) that lies inside `available`.
static void RestorePart(const BYTE* block, DWORD available, DWORD from, void* dest, DWORD len) {
  if (from >= available) return;
  DWORD n = available - from < len ? available - from : len;
  memcpy(dest, block + from, n);
}

void RestoreSaveBlock(const BYTE* block, DWORD available) {
  DWORD n = SaveBlockVarCount();
  DWORD size = SaveBlockSize();
  if (available > size) available = size;
  RestorePart(block, available, 0, ScriptVars, 4 * SaveFixedVars);
  RestorePart(block, available, 4 * SaveFixedVars, ScriptVars + SaveBlockVarBase, 4 * n);
  DWORD nameAt = 4 * SaveFixedVars + 4 * n;
  if (available > nameAt) {
    char name[SaveNameSize + 1] = {};
    RestorePart(block, available, nameAt, name, SaveNameSize);
    SetTextName(NameSo4File, name);
  }
}

int SaveGameRaw(const char* name, int box) {
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[SaveBlockSize()]);
  if (!block) return 0;
  BuildSaveBlock(block.get());
  return SaveFile(name, block.get(), SaveBlockSize(), box);
}

int WriteSaveData(const char* name, const void* data, DWORD count, BYTE packedFlag, int box) {
  if (OpenWriteFile(name, box) != 0) return 0;
  BYTE header[SaveHeaderSize] = {SaveMagic[0], SaveMagic[1], SaveMagic[2], packedFlag};
  DWORD written = 0;
  int ok = WriteCurrentFile(header, SaveHeaderSize, &written, box);
  if (ok) ok = WriteCurrentFile(data, count, &written, box);
  // The old save is replaced only when the whole new one was written.
  return FinishWriteFile(ok);
}

int SaveBlockToFile(const BYTE* block, const char* name, int pack, int box) {
  DWORD size = SaveBlockSize();
  if (pack) {
    std::unique_ptr<BYTE[]> packed(new (std::nothrow) BYTE[size]);
    if (!packed) return 0;
    DWORD length = LzssEncode(block, size, packed.get(), size);
    if (length) return WriteSaveData(name, packed.get(), length, 1, box);
  }
  return WriteSaveData(name, block, size, 0, box);
}

int SaveGame(const char* name, int pack, int box) {
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[SaveBlockSize()]);
  if (!block) return 0;
  BuildSaveBlock(block.get());
  return SaveBlockToFile(block.get(), name, pack, box);
}

// Reads up to `count` bytes of the current file; the number read, or -1
// when the read failed (the current file is then closed).
static int64_t ReadUpTo(void* buffer, DWORD count) {
  DWORD got = 0;
  if (!ReadCurrentFile(buffer, count, &got)) return -1;
  return got;
}

// Reads the rest of the current file, `size` bytes, as a save block into the
// live variables and closes it: a shorter block restores what it holds, a
// longer one only the block. 1, or 0 when the read failed.
static int RestoreFromCurrentFile(DWORD size) {
  DWORD want = size < SaveBlockSize() ? size : SaveBlockSize();
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[SaveBlockSize()]);
  int64_t got = block ? ReadUpTo(block.get(), want) : -1;
  CloseCurrentFile();
  if (got < 0) {
    LoadProblem = "could not be read";
    return 0;
  }
  RestoreSaveBlock(block.get(), (DWORD)got);
  return 1;
}

int LoadGameRaw(const char* name) {
  DWORD size = 0;
  if (OpenReadFile(name, &size) != 0) return 0;
  return RestoreFromCurrentFile(size);
}

static bool AskOpen(const char* name) { return AskRetry(name, " が open できません"); }

// Allocates through the save readers' retry box; null after Cancel. A size
// above `limit` cannot be genuine and is refused like a failed allocation.
static BYTE* AllocOrAsk(const char* name, uint64_t size, uint64_t limit) {
  for (;;) {
    BYTE* p = size <= limit ? new (std::nothrow) BYTE[size ? size : 1] : nullptr;
    if (p) return p;
    if (!AskOpen(name)) return nullptr;
  }
}

// Opens a save file and checks its header. The data's size and flag; 0 when
// the file is no save file (closed again) or cannot be opened.
static int OpenSaveFile(const char* name, DWORD* dataSize, BYTE* flag) {
  LoadProblem.clear();
  DWORD size = 0;
  if (OpenReadFile(name, &size) != 0) return 0;
  BYTE header[SaveHeaderSize];
  DWORD got = 0;
  if (size < SaveHeaderSize || !ReadCurrentFile(header, SaveHeaderSize, &got) || got != SaveHeaderSize ||
      memcmp(header, SaveMagic, 3) != 0) {
    LoadProblem = size < SaveHeaderSize ? "shorter than the 4-byte header a saved game begins with"
                  : got != SaveHeaderSize ? "could not be read"
                                          : "no saved game: it does not begin with the bytes 00 FF 80";
    CloseCurrentFile();
    return 0;
  }
  *dataSize = size - SaveHeaderSize;
  *flag = header[3];
  return 1;
}

// Reads the packed rest of an open save file and expands it. The expanded
// bytes and how many of them the stream really carried; 0 on failure.
static int ExpandSaveStream(const char* name, DWORD streamSize, std::unique_ptr<BYTE[]>* out, DWORD* expanded,
                            DWORD* decoded) {
  std::unique_ptr<BYTE[]> stream(AllocOrAsk(name, streamSize, 0xFFFFFFFFu));
  if (!stream) {
    LoadProblem = "too large to be held in memory";
    CloseCurrentFile();
    return 0;
  }
  int64_t got = ReadUpTo(stream.get(), streamSize);
  CloseCurrentFile();
  if (got < 0) {
    LoadProblem = "could not be read";
    return 0;
  }
  DWORD e = LzssExpandedSize(stream.get(), (DWORD)got);
  out->reset(AllocOrAsk(name, e, LzssMaxExpansion((DWORD)got)));
  if (!*out) {
    LoadProblem = e > LzssMaxExpansion((DWORD)got) ? PackedStreamProblem((DWORD)got, e, true)
                                                   : std::string("too large to be held in memory");
    return 0;
  }
  DWORD d = LzssDecode(stream.get(), (DWORD)got, out->get(), LzssNoLimit);
  *expanded = e;
  *decoded = d < e ? d : e;
  return 1;
}

static int LoadGameFrom(const char* name) {
  DWORD size;
  BYTE flag;
  if (!OpenSaveFile(name, &size, &flag)) return 0;
  if (flag == 0) return RestoreFromCurrentFile(size);
  std::unique_ptr<BYTE[]> data;
  DWORD expanded, decoded;
  if (!ExpandSaveStream(name, size, &data, &expanded, &decoded)) return 0;
  RestoreSaveBlock(data.get(), decoded);
  return 1;
}

int LoadGame(const char* name) {
  if (LoadGameFrom(name)) return 1;
  // A file that is no saved game gets no box; whatever failed, the line
  // says which file and why.
  if (LoadProblem.empty())
    ReportFileProblem("saved game", name, "found, but it could not be opened");
  else
    ReportFileLineProblem("saved game", name, 0, LoadProblem.c_str());
  return 0;
}

static DWORD Limit(DWORD count, DWORD maximum, DWORD capacity) {
  if (maximum != 0 && maximum < count) count = maximum;
  return count < capacity ? count : capacity;
}

int LoadSaveDataPart(const char* name, void* dest, DWORD capacity, DWORD offset, DWORD maximum) {
  DWORD size;
  BYTE flag;
  if (!OpenSaveFile(name, &size, &flag)) return 0;
  if (flag == 0) {
    if (offset >= size) {
      CloseCurrentFile();
      return 1;
    }
    if (offset) {
      LONG high = 0;
      SetLastError(ERROR_SUCCESS);
      while (SeekCurrentFile((LONG)offset, &high, FILE_CURRENT) == INVALID_SET_FILE_POINTER &&
             GetLastError() != ERROR_SUCCESS) {
        if (!AskOpen(name)) {
          CloseCurrentFile();
          return 0;
        }
        high = 0;
        SetLastError(ERROR_SUCCESS);
      }
    }
    DWORD count = Limit(size - offset, maximum, capacity);
    int64_t got = count ? ReadUpTo(dest, count) : 0;
    CloseCurrentFile();
    return got >= 0;
  }
  std::unique_ptr<BYTE[]> data;
  DWORD expanded, decoded;
  if (!ExpandSaveStream(name, size, &data, &expanded, &decoded)) return 0;
  // Past what the stream carried the expanded data holds zeros; reading them
  // is harmless, so the window is cut at the expanded size only.
  if (offset < expanded) memcpy(dest, data.get() + offset, Limit(expanded - offset, maximum, capacity));
  return 1;
}
