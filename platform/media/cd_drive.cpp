// The CD-ROM drive: a real drive on libcdio, or a CUE/BIN image played
// from the sheet by our own reader (libcdio refuses many sheets people
// have: several files, PREGAP, keywords in lower case). One source at a
// time, guarded by a lock, so the stream's reader thread and the GUI thread
// can share it.
#include "platform/media/cd_drive.h"
#include "platform/kernel/report.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/path.h"
#include "platform/kernel/path_listing.h"
#include "platform/kernel/sjis.h"
#include "platform/media/cue_sheet.h"

namespace {

std::mutex DriveLock;  // guards everything below
std::string Source;
CdIo_t* Disc = nullptr;

// libcdio's own messages would go to stderr for every disc it rejects.
void QuietLog(cdio_log_level_t, const char*) {}

bool EndsWithCue(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
  return ext == ".cue";
}

// An image plays from its sheet directly: the files opened, the disc laid
// out from the sheet, sectors read from the file each one comes from.
struct Image {
  std::vector<int> fds;
  CueDisc disc;
};
Image Loaded;
bool ImageOpen = false;

void CloseImage() {
  for (int fd : Loaded.fds)
    if (fd >= 0) close(fd);
  Loaded = Image{};
  ImageOpen = false;
}

// Opens a regular file for reading: -1 when it is missing or, with
// *notFile set, when it is something else. The open itself never waits (a
// FIFO would wait for a writer for ever), and the type is told by the file
// opened, so nothing can be swapped in between.
int OpenRegular(const std::string& path, bool* notFile, struct stat* st) {
  *notFile = false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (fstat(fd, st) != 0 || !S_ISREG(st->st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    *notFile = true;
    close(fd);
    return -1;
  }
  return fd;
}

// The host path of a FILE named by a sheet in `folder`: the name as written
// when that exists (a sheet written here), else the entry that matches it
// ignoring case as a Windows name (a sheet written there names GAME.BIN for
// game.bin, and in Shift-JIS). A UTF-8 sheet's names are matched in their
// Shift-JIS form.
std::string SheetFilePath(const std::string& folder, const std::string& name, bool utf8) {
  std::string dir = folder.empty() ? "." : folder.substr(0, folder.size() > 1 ? folder.size() - 1 : 1);
  std::string host, sjis;
  struct stat st;
  if (lstat((folder + name).c_str(), &st) == 0) return folder + name;
  if (!utf8 && FindFolderEntry(dir, name, &host)) return folder + host;
  // A sheet without the mark may still be UTF-8.
  if (Utf8ToSjis(name.c_str(), &sjis) && FindFolderEntry(dir, sjis, &host)) return folder + host;
  return folder + name;
}

// Reads and lays out the sheet at `cuePath` with its files; 0 and *why
// when either is unfit. *image keeps the files open.
int LoadImage(const std::string& cuePath, Image* image, CueError* why) {
  *image = Image{};
  bool notFile = false;
  struct stat st;
  int sheetFd = OpenRegular(cuePath, &notFile, &st);
  FILE* f = sheetFd < 0 ? nullptr : fdopen(sheetFd, "rb");
  if (!f) {
    if (sheetFd >= 0) close(sheetFd);
    why->line = 0;
    why->reason = notFile ? "the sheet is not a regular file" : "the sheet cannot be read";
    return 0;
  }
  std::string text(CueMaxBytes + 1, '\0');
  size_t got = fread(&text[0], 1, text.size(), f);
  fclose(f);
  CueSheet sheet;
  if (!CueParse(text.data(), got, &sheet, why)) return 0;
  size_t slash = cuePath.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : cuePath.substr(0, slash + 1);
  std::vector<uint64_t> sizes;
  for (size_t i = 0; i < sheet.files.size(); i++) {
    int fd = OpenRegular(SheetFilePath(folder, sheet.files[i], sheet.utf8), &notFile, &st);
    if (fd < 0) {
      for (int o : image->fds) close(o);
      image->fds.clear();
      why->line = sheet.fileLines[i];
      why->reason = "FILE \"" + sheet.files[i] + (notFile ? "\" is not a regular file" : "\" is not there beside the sheet");
      return 0;
    }
    image->fds.push_back(fd);
    sizes.push_back((uint64_t)st.st_size);
  }
  if (!CueLayout(sheet, sizes, &image->disc, why)) {
    for (int o : image->fds) close(o);
    image->fds.clear();
    return 0;
  }
  return 1;
}

int ReadImageLocked(uint32_t lsn, uint32_t count, int16_t* frames) {
  uint8_t* out = (uint8_t*)frames;
  const std::vector<CueExtent>& ext = Loaded.disc.extents;
  for (uint32_t i = 0; i < count; i++, out += CdSectorBytes) {
    uint32_t at = lsn + i;
    auto it = std::upper_bound(ext.begin(), ext.end(), at, [](uint32_t v, const CueExtent& e) { return v < e.disc; });
    if (it == ext.begin()) return 0;
    const CueExtent& e = *(it - 1);
    if (at - e.disc >= e.sectors) return 0;
    if (e.file < 0) {
      memset(out, 0, CdSectorBytes);
      continue;
    }
    off_t where = (off_t)((e.offset + (at - e.disc)) * CdSectorBytes);
    if (pread(Loaded.fds[(size_t)e.file], out, CdSectorBytes, where) != (ssize_t)CdSectorBytes) return 0;
    // Raw audio sectors hold little-endian samples.
    if (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
      for (size_t k = 0; k + 1 < CdSectorBytes; k += 2) std::swap(out[k], out[k + 1]);
  }
  return 1;
}

void ReleaseLocked() {
  if (Disc) cdio_destroy(Disc);
  Disc = nullptr;
  CloseImage();
}

}  // namespace

int CdDriveSetSource(const char* hostPath) {
  std::string path = hostPath ? hostPath : "";
  if (!path.empty()) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
  }
  {
    std::lock_guard<std::mutex> lock(DriveLock);
    ReleaseLocked();
    Source = path;
  }
  SetCdromDevice(!path.empty());
  // A sheet that will never play is told about now, where the user gave
  // it, not found out later as a drive without a disc.
  if (EndsWithCue(path)) {
    Image probe;
    CueError why;
    if (LoadImage(path, &probe, &why)) {
      for (int fd : probe.fds) close(fd);
    } else {
      // A reason naming a Shift-JIS FILE is shown in UTF-8.
      std::string sjis, reason = why.reason;
      if (!Utf8ToSjis(reason.c_str(), &sjis)) reason = SjisToUtf8Lossy(reason.c_str());
      if (why.line > 0)
        ReportLine("CD image %s line %d: %s", path.c_str(), why.line, reason.c_str());
      else
        ReportLine("CD image %s: %s", path.c_str(), reason.c_str());
    }
  }
  return 1;
}

const std::string& CdDriveSource() { return Source; }

int CdDrivePresent() {
  std::lock_guard<std::mutex> lock(DriveLock);
  return !Source.empty();
}

int CdDriveReadToc(CdDiscInfo* out) {
  *out = CdDiscInfo{};
  std::lock_guard<std::mutex> lock(DriveLock);
  ReleaseLocked();
  if (Source.empty()) return 0;
  if (EndsWithCue(Source)) {
    CueError why;
    if (!LoadImage(Source, &Loaded, &why)) return 0;
    ImageOpen = true;
    bool anyAudio = false;
    for (const CueDiscTrack& t : Loaded.disc.tracks) {
      out->tracks.push_back(CdTrackInfo{t.start, t.sectors, t.audio});
      anyAudio = anyAudio || t.audio;
    }
    if (!anyAudio) {
      ReleaseLocked();
      *out = CdDiscInfo{};
      return 0;
    }
    out->firstTrack = 1;
    out->leadout = Loaded.disc.leadout;
    return 1;
  }
  cdio_log_set_handler(QuietLog);
  Disc = cdio_open(Source.c_str(), DRIVER_DEVICE);
  if (!Disc) return 0;
  track_t first = cdio_get_first_track_num(Disc);
  track_t count = cdio_get_num_tracks(Disc);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 || first < 1 ||
      first + count - 1 > 99) {
    ReleaseLocked();
    return 0;
  }
  lsn_t leadout = cdio_get_track_lsn(Disc, CDIO_CDROM_LEADOUT_TRACK);
  bool anyAudio = false;
  lsn_t prev = -1;
  for (int i = 0; i < count; i++) {
    lsn_t start = cdio_get_track_lsn(Disc, (track_t)(first + i));
    if (start == CDIO_INVALID_LSN || start < 0 || start <= prev) {
      ReleaseLocked();
      return 0;
    }
    CdTrackInfo t;
    t.start = (uint32_t)start;
    t.audio = cdio_get_track_format(Disc, (track_t)(first + i)) == TRACK_FORMAT_AUDIO;
    anyAudio = anyAudio || t.audio;
    out->tracks.push_back(t);
    prev = start;
  }
  if (leadout == CDIO_INVALID_LSN || leadout <= prev) {
    ReleaseLocked();
    return 0;
  }
  for (size_t i = 0; i < out->tracks.size(); i++)
    out->tracks[i].sectors =
        (i + 1 < out->tracks.size() ? out->tracks[i + 1].start : (uint32_t)leadout) - out->tracks[i].start;
  if (!anyAudio) {
    ReleaseLocked();
    return 0;
  }
  out->firstTrack = first;
  out->leadout = (uint32_t)leadout;
  return 1;
}

int CdDriveReadAudio(uint32_t lsn, uint32_t count, int16_t* frames) {
  std::lock_guard<std::mutex> lock(DriveLock);
  bool ok = ImageOpen ? ReadImageLocked(lsn, count, frames)
                      : Disc && cdio_read_audio_sectors(Disc, frames, (lsn_t)lsn, count) == DRIVER_OP_SUCCESS;
  if (!ok) memset(frames, 0, (size_t)count * CdSectorBytes);
  return ok;
}

void CdDriveRelease() {
  std::lock_guard<std::mutex> lock(DriveLock);
  ReleaseLocked();
}
