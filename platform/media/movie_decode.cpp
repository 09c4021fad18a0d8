// The movie decoder's calls, forwarded to the movie module: opening a movie
// loads the module (and FFmpeg with it) on first use; every other call
// takes a decoder the module made, so the module is already there.
#include "platform/media/movie_decode.h"

#include "platform/host/layer_module.h"
#include "platform/media/movie_module.h"

namespace {

const char ModuleFile[] = "libtarvi_movie.so";
const MovieModuleEntries* Entries = nullptr;

const MovieModuleEntries* Module() {
  if (!Entries) {
    auto entry = (const MovieModuleEntries* (*)())LayerModuleEntry(ModuleFile, "TarviMovieModuleEntries");
    if (entry) Entries = entry();
  }
  return Entries;
}

}  // namespace

bool MovieModuleLoaded() { return LayerModuleLoaded(ModuleFile); }

MovieDecoder* MovieDecoderOpenFile(const std::string& hostPath) {
  const MovieModuleEntries* m = Module();
  return m ? m->openFile(hostPath.c_str()) : nullptr;
}

MovieDecoder* MovieDecoderOpenMemory(const uint8_t* data, size_t size) {
  if (!data || size == 0) return nullptr;
  const MovieModuleEntries* m = Module();
  return m ? m->openMemory(data, size) : nullptr;
}

void MovieDecoderClose(MovieDecoder* d) {
  if (d) Entries->close(d);
}

int MovieDecoderWidth(const MovieDecoder* d) { return d ? Entries->width(d) : 0; }
int MovieDecoderHeight(const MovieDecoder* d) { return d ? Entries->height(d) : 0; }
bool MovieDecoderHasSound(const MovieDecoder* d) { return d && Entries->hasSound(d); }
bool MovieDecoderRewind(MovieDecoder* d) { return d && Entries->rewind(d); }

bool MovieDecoderPictureAt(MovieDecoder* d, int64_t ms, uint8_t* bits, int stride) {
  return d && Entries->pictureAt(d, ms, bits, stride);
}

bool MovieDecoderEnded(MovieDecoder* d, int64_t ms) { return !d || Entries->ended(d, ms); }
int64_t MovieDecoderNextDue(const MovieDecoder* d, int64_t ms) { return d ? Entries->nextDue(d, ms) : -1; }
int MovieDecoderTakeSound(MovieDecoder* d, int16_t* out, int frames) { return d ? Entries->takeSound(d, out, frames) : 0; }
size_t MovieDecoderSoundQueued(MovieDecoder* d) { return d ? Entries->soundQueued(d) : 0; }
