// Sound files into slots and channels (see wave_load.h). Every size a file
// carries is checked against the file before it is used: a packed header
// may not claim more samples than its data can code, a RIFF data chunk is
// held to the bytes behind it, and no average rate of 0 divides.
#include "sound/wave_load.h"

#include <cstring>
#include <new>

#include "core/base/error.h"
#include "files/file_access.h"
#include "files/load_file.h"
#include "platform/audio/riff.h"
#include "platform/windows/box.h"
#include "sound/adpcm.h"
#include "sound/channels.h"
#include "sound/ogg_dll.h"
#include "sound/resample.h"
#include "sound/slots.h"

int Wave32kSupported = 0;
int NoUpsample22k = 1;

void SetNoUpsample22k(int value) { NoUpsample22k = value; }
void SetWave32kSupported(int value) { Wave32kSupported = value; }

static DWORD Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }
static void Put32(BYTE* p, DWORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
  p[2] = (BYTE)(v >> 16);
  p[3] = (BYTE)(v >> 24);
}
static void Put16(BYTE* p, WORD v) {
  p[0] = (BYTE)v;
  p[1] = (BYTE)(v >> 8);
}

SoundFileKind SoundKindOf(const BYTE* head, size_t size) {
  if (size >= 3 && (std::memcmp(head, "Ogg", 3) == 0 || std::memcmp(head, "hOg", 3) == 0)) return SoundKindOgg;
  if (size >= 4 && std::memcmp(head, "RIFF", 4) == 0) return SoundKindRiff;
  return SoundKindPacked;
}

// The largest image built in memory; beyond it a size is taken as a lie.
constexpr uint64_t MaxImageBytes = 1024u << 20;

// `bytes` zeroed into `block`, asking Retry/Cancel with `text` while it
// cannot be had. 1, or 0 after Cancel.
static int AllocImage(std::vector<BYTE>* block, uint64_t bytes, const char* text) {
  for (;;) {
    if (bytes <= MaxImageBytes) {
      try {
        block->assign((size_t)bytes, 0);
        return 1;
      } catch (const std::bad_alloc&) {
      }
    }
    if (ErrorBox(text, MB_ICONEXCLAMATION | MB_RETRYCANCEL) != IDRETRY) return 0;
  }
}

static const char OggAllocText[] = "load ogg allocateに失敗しました";
static const char WavAllocText[] = "load wav allocateに失敗しました";

// Converts the image to 44100 Hz when the wave device needs it. 1 done or
// not needed, 0 after Cancel on the memory box. The image is read by its
// chunks, so any layout of a PCM wave converts (a decoded Ogg's 46-byte
// header, an extensible fmt chunk, chunks before the data).
static int ResampleImage(SoundImage* img) {
  RiffWave wave;
  if (!RiffParse(img->bytes.data(), img->size, &wave)) return 1;
  const WAVEFORMATEX& f = wave.format;
  DWORD frame = ResampleFrameBytes(f.nChannels, f.wBitsPerSample);
  bool from32 = !Wave32kSupported && f.nSamplesPerSec == 32000;
  bool from22 = !from32 && !NoUpsample22k && f.nSamplesPerSec == 22050;
  if ((!from32 && !from22) || !frame) return 1;
  DWORD inBytes = wave.dataBytes;
  const BYTE* samples = wave.data;
  // The header the conversion starts from is canonical whatever the image had.
  BYTE header[44];
  std::memcpy(header, "RIFF", 4);
  Put32(header + 4, inBytes + 36);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  Put32(header + 16, 16);
  Put16(header + 20, WAVE_FORMAT_PCM);
  Put16(header + 22, f.nChannels);
  Put32(header + 24, f.nSamplesPerSec);
  Put32(header + 28, f.nAvgBytesPerSec);
  Put16(header + 32, f.nBlockAlign);
  Put16(header + 34, f.wBitsPerSample);
  std::memcpy(header + 36, "data", 4);
  Put32(header + 40, inBytes);
  uint64_t out = from32 ? Resample32kSize(inBytes, frame) : (uint64_t)inBytes * 2;
  if (out > 0xFFFFFFFFu - 44) return 1;
  SoundImage next;
  if (!AllocImage(&next.bytes, out + 44, WavAllocText)) return 0;
  next.size = (DWORD)(out + 44);
  if (from32) Resample32kTo44k((DWORD)out, next.bytes.data(), header, samples, inBytes);
  else Upsample22kTo44k((DWORD)out, next.bytes.data(), header, samples, inBytes);
  *img = std::move(next);
  return 1;
}

// The 46-byte header of a decoded Ogg image.
static void WriteOggHeader(BYTE* h, DWORD channels, DWORD rate, DWORD pcmBytes) {
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, pcmBytes + 38);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 18);
  Put16(h + 20, 1);
  Put16(h + 22, (WORD)channels);
  Put32(h + 24, rate);
  Put32(h + 28, channels * rate * 2);
  Put16(h + 32, (WORD)(channels * 2));
  Put16(h + 34, 16);
  Put16(h + 36, 18);
  std::memcpy(h + 38, "data", 4);
  Put32(h + 42, pcmBytes);
}

int BuildWaveImage(std::vector<BYTE>&& file, DWORD size, SoundImage* out) {
  if (size > file.size()) return 1;
  SoundImage img;
  switch (SoundKindOf(file.data(), size)) {
    case SoundKindOgg: {
      DWORD channels = 0, rate = 0, pcmBytes = 0;
      if (GetOggInfo(file.data(), size, &channels, &rate, &pcmBytes) != 0) return 2;
      if (!AllocImage(&img.bytes, (uint64_t)pcmBytes + 46, OggAllocText)) return 3;
      img.size = pcmBytes + 46;
      WriteOggHeader(img.bytes.data(), channels, rate, pcmBytes);
      // A stream that breaks while decoding is as unreadable as one refused.
      if (ExpandOgg(img.bytes.data() + 46, file.data(), size, &channels, &rate, &pcmBytes) != 0) return 2;
      break;
    }
    case SoundKindPacked: {
      DWORD dataBytes;
      if (!PackedSizeOk(file.data(), size, &dataBytes)) return 1;
      if (!AllocImage(&img.bytes, (uint64_t)dataBytes + 44, WavAllocText)) return 3;
      img.size = dataBytes + 44;
      DecodePackedWave(Le32(file.data()), img.bytes.data(), file.data() + 4, size - 4, 1);
      break;
    }
    case SoundKindRiff:
      if (size < 12) return 1;
      img.bytes = std::move(file);
      img.size = size;
      break;
  }
  if (!ResampleImage(&img)) return 3;
  *out = std::move(img);
  return 0;
}

int LoadWave(int slot, const char* name) {
  SoundSlotFree(slot);
  FileBuffer file;
  if (!LoadFileAlloc(name, &file, LoadMaybePacked)) {
    ErrorBox("wav file が読み込めません", MB_ICONEXCLAMATION);
    QuitProgram();
    return -1;
  }
  SoundImage img;
  switch (BuildWaveImage(std::move(file), gLoadedSize, &img)) {
    case 0:
      SoundSlotTake(slot, std::move(img));
      return 0;
    case 2:
      ErrorBox("ogg file が読み込めません", MB_ICONEXCLAMATION);
      break;
    case 3:
      break;
    default:
      ErrorBox("wav file が読み込めません", MB_ICONEXCLAMATION);
      break;
  }
  QuitProgram();
  return -1;
}

UINT ProbeWave32k() {
  Wave32kSupported = 0;
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 32000, 64000, 2, 16, 0};
  UINT r = waveOutOpen(nullptr, WAVE_MAPPER, &f, 0, 0, WAVE_FORMAT_QUERY);
  if (r == MMSYSERR_NOERROR) Wave32kSupported = 1;
  return r;
}

// Fills a new buffer through `fill` (given the locked memory and its size)
// and hands it to the channel. 0, or -1 with nothing left behind.
template <typename Fill>
static int FillChannel(int channel, const WAVEFORMATEX& f, DWORD bytes, Fill fill) {
  SoundBuffer b = SoundBufferCreate(f, bytes);
  if (!b) return -1;
  void* mem;
  DWORD got;
  if (!SoundBufferLock(b, 0, bytes, &mem, &got)) {
    SoundBufferRelease(b);
    return -1;
  }
  if (!fill((BYTE*)mem, got) || !SoundBufferUnlock(b)) {
    SoundBufferRelease(b);
    return -1;
  }
  uint64_t length = f.nAvgBytesPerSec ? (uint64_t)bytes * 1000 / f.nAvgBytesPerSec : 0;
  SetChannelBuffer(channel, b, length);
  return 0;
}

static int ChannelFromOgg(const char* name, int channel) {
  FileBuffer file;
  if (!LoadFileAlloc(name, &file, LoadRaw)) return -1;
  DWORD size = gLoadedSize, channels = 0, rate = 0, pcmBytes = 0;
  if (GetOggInfo(file.data(), size, &channels, &rate, &pcmBytes) != 0) return -1;
  WAVEFORMATEX f = PcmFormat((WORD)channels, rate, 16);
  return FillChannel(channel, f, pcmBytes, [&](BYTE* mem, DWORD got) {
    DWORD want = got;
    return ExpandOgg(mem, file.data(), size, &channels, &rate, &want) == 0;
  });
}

// The current file read at offsets from its first byte (a plain file's or
// an archive member's), for the chunk walk; `user` holds the position.
static int ReadCurrentAt(void* user, DWORD offset, BYTE* out, DWORD count) {
  DWORD& pos = *(DWORD*)user;
  if (offset != pos) {
    int64_t by = (int64_t)offset - pos;
    LONG high = (LONG)(by >> 32);
    if (SeekCurrentFile((LONG)(by & 0xFFFFFFFF), &high, FILE_CURRENT) == INVALID_SET_FILE_POINTER) return 0;
    pos = offset;
  }
  DWORD got = 0;
  if (!ReadCurrentFile(out, count, &got) || got != count) return 0;
  pos += count;
  return 1;
}

int LoadChannelFromFile(const char* name, int channel, int slot) {
  SetChannelSource(channel, slot, 2);
  if (SoundMode != -1) return LoadWave(slot, name);
  DropChannelBuffer(channel);
  DWORD fileSize = 0;
  if (OpenReadFile(name, &fileSize) != 0) return -1;
  BYTE head[4 + PackedHeaderBytes];
  DWORD got = 0;
  if (!ReadCurrentFile(head, 4, &got) || got != 4) {
    CloseCurrentFile();
    return -1;
  }
  SoundFileKind kind = SoundKindOf(head, 4);
  if (kind == SoundKindOgg) {
    CloseCurrentFile();
    return ChannelFromOgg(name, channel);
  }
  if (kind == SoundKindRiff) {
    // A RIFF file is read by its chunks: a fmt chunk of any size, other
    // chunks (LIST and the like) before the data.
    RiffLayout layout;
    DWORD pos = 4;
    if (!RiffLocate(fileSize, ReadCurrentAt, &pos, &layout)) {
      CloseCurrentFile();
      return -1;
    }
    int r = FillChannel(channel, layout.format, layout.dataBytes, [&](BYTE* mem, DWORD n) {
      return ReadCurrentAt(&pos, layout.dataOffset, mem, n);
    });
    CloseCurrentFile();
    return r;
  }
  // The packed header after the mode word, in its one canonical layout.
  WAVEFORMATEX f;
  DWORD dataBytes;
  if (!ReadCurrentFile(head + 4, PackedHeaderBytes, &got) || got != PackedHeaderBytes ||
      !RiffReadCanonicalHeader(head + 4, &f, &dataBytes)) {
    CloseCurrentFile();
    return -1;
  }
  CloseCurrentFile();
  uint32_t mode = Le32(head);
  FileBuffer file;
  if (!LoadFileAlloc(name, &file, LoadMaybePacked)) return -1;
  DWORD checked;
  if (!PackedSizeOk(file.data(), gLoadedSize, &checked) || checked != dataBytes) return -1;
  return FillChannel(channel, f, dataBytes, [&](BYTE* mem, DWORD) {
    return DecodePackedWave(mode, mem, file.data() + 4, gLoadedSize - 4, 0) == 1;
  });
}
