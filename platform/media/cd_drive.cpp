// The CD-ROM drive on libcdio. One handle at a time, guarded by a lock, so
// the stream's reader thread and the GUI thread can share it. A CUE sheet
// goes through our own reader before libcdio sees it, and libcdio's table
// must agree with it.
#include "platform/media/cd_drive.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/kernel/path.h"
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

// libcdio takes the image's data from the sheet's own name with ".bin",
// whatever the sheet's FILE line says. When the two differ, libcdio is
// given a private folder of links that pairs them as the sheet means.
std::string LinkDir;

void DropLinks() {
  if (LinkDir.empty()) return;
  unlink((LinkDir + "/image.cue").c_str());
  unlink((LinkDir + "/image.bin").c_str());
  rmdir(LinkDir.c_str());
  LinkDir.clear();
}

// The sheet path to give libcdio for `cuePath` whose data is `bin`; "" on failure.
std::string SheetForLibcdio(const std::string& cuePath, const std::string& bin) {
  DropLinks();
  if (cuePath.size() > 4 && cuePath.compare(0, cuePath.size() - 4, bin, 0, bin.size() - 4) == 0 &&
      bin.size() == cuePath.size() && bin.compare(bin.size() - 4, 4, ".bin") == 0)
    return cuePath;
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvi-cd-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) return "";
  LinkDir = buf.data();
  auto absolute = [](const std::string& p) {
    if (!p.empty() && p[0] == '/') return p;
    char cwd[4096];
    return std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + p;
  };
  if (symlink(absolute(cuePath).c_str(), (LinkDir + "/image.cue").c_str()) != 0 ||
      symlink(absolute(bin).c_str(), (LinkDir + "/image.bin").c_str()) != 0) {
    DropLinks();
    return "";
  }
  return LinkDir + "/image.cue";
}

// Our reading of a sheet and its image; 0 when either is unfit. *bin gets
// the data file's path.
int CheckImage(const std::string& cuePath, CueSheet* sheet, std::string* binPath) {
  FILE* f = fopen(cuePath.c_str(), "rb");
  if (!f) return 0;
  std::string text(CueMaxBytes + 1, '\0');
  size_t got = fread(&text[0], 1, text.size(), f);
  fclose(f);
  if (!CueParse(text.data(), got, sheet)) return 0;
  // The binary file sits beside the sheet; a name may not leave its folder.
  if (sheet->file.find('/') != std::string::npos || sheet->file.find('\\') != std::string::npos) return 0;
  size_t slash = cuePath.rfind('/');
  std::string bin = (slash == std::string::npos ? std::string() : cuePath.substr(0, slash + 1)) + sheet->file;
  *binPath = bin;
  struct stat st;
  if (stat(bin.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return CueFitsImage(*sheet, (uint64_t)st.st_size);
}

void ReleaseLocked() {
  if (Disc) cdio_destroy(Disc);
  Disc = nullptr;
  DropLinks();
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
  cdio_log_set_handler(QuietLog);
  CueSheet sheet;
  bool image = EndsWithCue(Source);
  if (image) {
    std::string bin;
    if (!CheckImage(Source, &sheet, &bin)) return 0;
    std::string forLibcdio = SheetForLibcdio(Source, bin);
    if (forLibcdio.empty()) return 0;
    Disc = cdio_open_cue(forLibcdio.c_str());
  } else {
    Disc = cdio_open(Source.c_str(), DRIVER_DEVICE);
  }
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
  // libcdio must have read the sheet as we did.
  if (image) {
    bool same = sheet.tracks.size() == out->tracks.size() && first == 1;
    for (size_t i = 0; same && i < sheet.tracks.size(); i++)
      same = sheet.tracks[i].start == out->tracks[i].start && sheet.tracks[i].audio == out->tracks[i].audio;
    if (!same) {
      ReleaseLocked();
      return 0;
    }
  }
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
  bool ok = Disc && cdio_read_audio_sectors(Disc, frames, (lsn_t)lsn, count) == DRIVER_OP_SUCCESS;
  if (!ok) memset(frames, 0, (size_t)count * CdSectorBytes);
  return ok;
}

void CdDriveRelease() {
  std::lock_guard<std::mutex> lock(DriveLock);
  ReleaseLocked();
}
