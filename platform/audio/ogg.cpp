// Ogg Vorbis through libvorbisfile, reading the image from memory (see ogg.h).
// An image that begins "hOg" carries one byte before its Ogg stream.
#include "platform/audio/ogg.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

struct MemoryFile {
  const BYTE* data;
  size_t size;
  size_t pos;
};

// Counts whole items the way fread does, clamped to the bytes left. The subtraction cannot wrap
// because SeekMem keeps pos within 0..size.
size_t ReadMem(void* out, size_t size, size_t count, void* source) {
  auto* m = (MemoryFile*)source;
  size_t want = size * count;
  size_t left = m->size - m->pos;
  if (want > left) want = left;
  std::memcpy(out, m->data + m->pos, want);
  m->pos += want;
  return size ? want / size : 0;
}

int SeekMem(void* source, ogg_int64_t offset, int whence) {
  auto* m = (MemoryFile*)source;
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (ogg_int64_t)m->pos : (ogg_int64_t)m->size;
  ogg_int64_t to = base + offset;
  // Landing exactly on size is allowed, since vorbisfile seeks to the end to learn the length; a
  // refused seek leaves pos as it was.
  if (to < 0 || to > (ogg_int64_t)m->size) return -1;
  m->pos = (size_t)to;
  return 0;
}

long TellMem(void* source) { return (long)((MemoryFile*)source)->pos; }

constexpr uint64_t MaxPcmBytes = 512u << 20;

// Opens the image; fills the format. 1 on success (then ov_clear is due).
int Open(OggVorbis_File* vf, MemoryFile* m, const BYTE* image, DWORD size, DWORD* channels, DWORD* rate,
         DWORD* pcmBytes) {
  // Four bytes make the prefix test below legal and leave at least three after the skip.
  if (!image || size < 4) return 0;
  size_t skip = (image[0] == 'h' && image[1] == 'O' && image[2] == 'g') ? 1 : 0;
  *m = MemoryFile{image + skip, size - skip, 0};
  // With no close callback, ov_clear leaves the image alone; it stays the caller's.
  ov_callbacks cb{ReadMem, SeekMem, nullptr, TellMem};
  if (ov_open_callbacks(m, vf, nullptr, 0, cb) != 0) return 0;
  vorbis_info* info = ov_info(vf, -1);
  ogg_int64_t total = ov_pcm_total(vf, -1);
  // The total counts samples per channel, so 44100 stereo ones need 44100 * 2 * 2 = 176400 bytes.
  // A single logical stream is required because one channel count and rate must describe the whole
  // sound.
  if (!info || (info->channels != 1 && info->channels != 2) || info->rate < 100 || info->rate > 200000 ||
      total <= 0 || (uint64_t)total * (uint64_t)info->channels * 2 > MaxPcmBytes || ov_streams(vf) != 1) {
    ov_clear(vf);
    return 0;
  }
  *channels = (DWORD)info->channels;
  *rate = (DWORD)info->rate;
  *pcmBytes = (DWORD)((uint64_t)total * info->channels * 2);
  return 1;
}

int GetInfo(const BYTE* image, DWORD size, DWORD* channels, DWORD* rate, DWORD* pcmBytes) {
  OggVorbis_File vf;
  // The decoder keeps a pointer to this record, so it has to live until ov_clear.
  MemoryFile m;
  if (!Open(&vf, &m, image, size, channels, rate, pcmBytes)) return 1;
  ov_clear(&vf);
  return 0;
}

int Expand(BYTE* pcm, const BYTE* image, DWORD size, DWORD* channels, DWORD* rate, DWORD* pcmBytes) {
  OggVorbis_File vf;
  MemoryFile m;
  DWORD want = *pcmBytes;
  DWORD c, r, total;
  if (!Open(&vf, &m, image, size, &c, &r, &total)) return 1;
  // The caller's byte count bounds every write to pcm, so a differing total is refused before
  // anything is decoded.
  if (total != want) {
    ov_clear(&vf);
    return 1;
  }
  DWORD done = 0;
  int section = 0;
  int result = 0;
  while (done < want) {
    // Asks for little-endian, 2-byte, signed samples, and never more than the room left in pcm.
    long got = ov_read(&vf, (char*)pcm + done, (int)std::min<DWORD>(want - done, 65536), 0, 2, 1, &section);
    // A gap in the data is not fatal: done stays put and the next read carries on after it.
    if (got == OV_HOLE) continue;
    // Any other error fails the call, yet the rest of pcm is still silenced and the format still
    // filled in.
    if (got < 0) {
      result = 1;
      break;
    }
    if (got == 0) break;
    done += (DWORD)got;
  }
  // A stream shorter than its last page claims ends in silence.
  if (done < want) std::memset(pcm + done, 0, want - done);
  ov_clear(&vf);
  *channels = c;
  *rate = r;
  return result;
}

int Exit() { return 0; }

const OggExports Exports{GetInfo, Expand, Exit};
std::atomic<bool> Missing{false};
// A flag, not a count: one close undoes any number of opens.
std::atomic<bool> IsOpen{false};

}  // namespace

const OggExports* OggLibraryOpen() {
  if (Missing) return nullptr;
  IsOpen = true;
  return &Exports;
}

void OggLibraryClose() { IsOpen = false; }
void OggLibrarySetMissing(bool missing) { Missing = missing; }
int OggLibraryIsOpen() { return IsOpen ? 1 : 0; }
