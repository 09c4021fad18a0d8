// The "sequencer" device: a MIDI file checked by our own reader, then
// played by FluidSynth with a General MIDI SoundFont into the mixer's MIDI
// input. The synthesizer's player keeps time by the samples it renders, so
// a play lasts exactly as long as the mix that pulls it, on the virtual
// clock too. One synthesizer serves the process (its SoundFont is loaded
// once); the device that plays owns its player. FluidSynth is reached
// through the MIDI module, loaded when the first device opens. A play
// queued on a device (repeated music) starts in the same block that the
// running play ends in, so the repetition follows without a gap.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/host/layer_module.h"
#include "platform/kernel/path.h"
#include "platform/media/mci.h"
#include "platform/media/midi_file.h"
#include "platform/media/midi_module.h"
#include "platform/media/midi_synth.h"

namespace {

const char ModuleFile[] = "libtarvi_midi.so";

// Taken inside the mixer's lock (by the fill): nothing holding it calls
// into the mixer.
std::mutex SynthLock;
const MidiModuleEntries* Synth = nullptr;  // set once the synthesizer started
bool SynthTried = false;
std::string FontPath;
bool Playing = false;
MCIDEVICEID Owner = 0;
uint64_t Rendered = 0;  // frames of the current play
uint64_t PlayFrames = 0;  // the file's length in frames
bool Paused = false;
// The play queued after the running one (QueuedId 0: none); the bytes
// belong to that device, which clears this before it goes.
MCIDEVICEID QueuedId = 0;
const uint8_t* QueuedSmf = nullptr;
size_t QueuedSize = 0;
uint64_t QueuedFrames = 0;

// Callers hold SynthLock.
bool SynthReadyLocked() {
  if (Synth) return true;
  if (SynthTried) return false;
  SynthTried = true;
  FontPath = MidiSoundFontPath();
  if (FontPath.empty()) return false;
  const MidiModuleEntries* m = MidiModule();
  if (!m || !m->synthStart(MixRate, FontPath.c_str())) return false;
  Synth = m;
  return true;
}

// Callers hold SynthLock.
void DropPlayerLocked() {
  if (Synth) Synth->playerStop();
  Playing = false;
  Owner = 0;
  Paused = false;
  QueuedId = 0;
}

// Plays on while a play runs and is not paused; at the end of a play that
// has one queued, the queued one carries on in the same block.
bool Fill(int16_t* out, int frames, void*) {
  MCIDEVICEID ended = 0, from = 0, to = 0;
  UINT code = MCI_NOTIFY_SUCCESSFUL;
  bool playsOn;
  {
    std::lock_guard<std::mutex> lock(SynthLock);
    if (!Playing || Paused) return false;
    int done = 0;
    for (;;) {
      // The play ends at the file's last event, as the reader measured it;
      // the synthesizer's player would idle on for a grace time.
      int n = (int)std::min<uint64_t>((uint64_t)(frames - done), PlayFrames > Rendered ? PlayFrames - Rendered : 0);
      if (n > 0) Synth->render(out + (size_t)done * 2, n);
      Rendered += (uint64_t)n;
      done += n;
      if (Rendered < PlayFrames && !Synth->playerDone()) break;
      // A player that gives up well before the file's end, or a file with
      // nothing to play, failed: its end must not start a repeat at once,
      // over and over.
      bool failed = PlayFrames == 0 || Rendered + MixRate / 10 < PlayFrames;
      if (!failed && QueuedId && !from) {
        if (Synth->playerStart(QueuedSmf, QueuedSize)) {
          from = Owner;
          to = QueuedId;
          Owner = QueuedId;
          QueuedId = 0;
          Rendered = 0;
          PlayFrames = QueuedFrames;
          if (done < frames) continue;
          break;
        }
        // The repetition cannot start: the music ends as a failure, so
        // nothing waits for a play that never comes.
        failed = true;
      }
      if (failed) code = MCI_NOTIFY_FAILURE;
      ended = Owner;
      DropPlayerLocked();
      break;
    }
    playsOn = Playing;
  }
  if (from) MciNotifyNext(from, to);
  if (ended) MciNotifyEnd(ended, code);
  return playsOn;
}

struct Device {
  MCIDEVICEID id = 0;
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> ticks;  // the file in musical time, when it keeps SMPTE time
  MidiFileInfo info;
  DWORD format = MCI_FORMAT_MILLISECONDS;
};

MCIERROR Open(MCIDEVICEID id, DWORD flags, const MciParams& p, void** device) {
  if (!(flags & MCI_OPEN_ELEMENT)) return MCIERR_FILENAME_REQUIRED;
  std::string host;
  if (!WinPathToHost(p.element, &host)) return MCIERR_FILE_NOT_FOUND;
  struct stat st;
  if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return MCIERR_FILE_NOT_FOUND;
  if ((uint64_t)st.st_size > MidiMaxBytes) return MCIERR_INVALID_FILE;
  auto* d = new Device;
  d->id = id;
  FILE* f = fopen(host.c_str(), "rb");
  if (!f) {
    delete d;
    return MCIERR_FILE_NOT_FOUND;
  }
  d->bytes.resize((size_t)st.st_size);
  size_t got = d->bytes.empty() ? 0 : fread(d->bytes.data(), 1, d->bytes.size(), f);
  fclose(f);
  if (got != d->bytes.size() || !MidiFileRead(d->bytes.data(), d->bytes.size(), &d->info)) {
    delete d;
    return MCIERR_INVALID_FILE;
  }
  // The synthesizer keeps musical time only: SMPTE time becomes ticks of
  // the same length before it sees the file.
  if (d->info.division & 0x8000) {
    if (!MidiFileToTicks(d->info, &d->ticks)) {
      delete d;
      return MCIERR_INVALID_FILE;
    }
    d->info.smf = d->ticks.data();
    d->info.smfSize = d->ticks.size();
  }
  {
    std::lock_guard<std::mutex> lock(SynthLock);
    if (!SynthReadyLocked()) {
      delete d;
      return MCIERR_SEQ_NOMIDIPRESENT;
    }
  }
  *device = d;
  return 0;
}

// Starts or resumes the play. The MIDI input is set once it plays, a
// resumed play's too: the pause left it idle.
MCIERROR Play(Device* d) {
  {
    std::lock_guard<std::mutex> lock(SynthLock);
    if (Owner == d->id && Playing && Paused) {
      Paused = false;
    } else {
      DropPlayerLocked();
      if (!Synth || !Synth->playerStart(d->info.smf, d->info.smfSize)) {
        DropPlayerLocked();
        return MCIERR_INVALID_FILE;
      }
      Playing = true;
      Owner = d->id;
      Rendered = 0;
      PlayFrames = (uint64_t)(d->info.lengthMs * MixRate / 1000.0 + 0.5);
    }
  }
  AudioStart();
  AudioSetSource(AudioSourceMidi, Fill, nullptr);
  return 0;
}

MCIERROR Command(void* device, MCIDEVICEID id, UINT command, DWORD flags, MciParams* p) {
  auto* d = (Device*)device;
  switch (command) {
    case MCI_PLAY:
      if (flags & (MCI_FROM | MCI_TO)) return MCIERR_UNSUPPORTED_FUNCTION;
      if (flags & MCI_PLAY_QUEUED) {
        // After the running play, whichever device plays it.
        std::lock_guard<std::mutex> lock(SynthLock);
        if (!Playing || !Synth) return MCIERR_NONAPPLICABLE_FUNCTION;
        QueuedId = d->id;
        QueuedSmf = d->info.smf;
        QueuedSize = d->info.smfSize;
        QueuedFrames = (uint64_t)(d->info.lengthMs * MixRate / 1000.0 + 0.5);
        return 0;
      }
      return Play(d);
    case MCI_STOP:
    case MCI_PAUSE: {
      std::lock_guard<std::mutex> lock(SynthLock);
      if (QueuedId == id) QueuedId = 0;
      if (Owner == id) {
        if (command == MCI_PAUSE) {
          Paused = true;
          if (Synth) Synth->soundsOff();
        } else {
          DropPlayerLocked();
        }
      }
      return 0;
    }
    case MCI_RESUME:
      return Play(d);
    case MCI_SET:
      if (flags & MCI_SET_TIME_FORMAT) {
        if (p->timeFormat != MCI_FORMAT_MILLISECONDS) return MCIERR_BAD_TIME_FORMAT;
        d->format = p->timeFormat;
      }
      return 0;
    case MCI_STATUS: {
      if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
      std::lock_guard<std::mutex> lock(SynthLock);
      bool playing = Owner == id && Playing;
      switch (p->item) {
        case MCI_STATUS_LENGTH: p->result = (DWORD)(d->info.lengthMs + 0.5); return 0;
        case MCI_STATUS_POSITION: p->result = playing ? (DWORD)(Rendered * 1000 / MixRate) : 0; return 0;
        case MCI_STATUS_MODE: p->result = playing ? (Paused ? MCI_MODE_PAUSE : MCI_MODE_PLAY) : MCI_MODE_STOP; return 0;
        case MCI_STATUS_NUMBER_OF_TRACKS: p->result = 1; return 0;
        case MCI_STATUS_MEDIA_PRESENT:
        case MCI_STATUS_READY: p->result = 1; return 0;
        case MCI_STATUS_TIME_FORMAT: p->result = d->format; return 0;
        default: return MCIERR_UNSUPPORTED_FUNCTION;
      }
    }
    default: return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

void Close(void* device) {
  auto* d = (Device*)device;
  {
    std::lock_guard<std::mutex> lock(SynthLock);
    if (Owner == d->id) DropPlayerLocked();
    if (QueuedId == d->id) QueuedId = 0;
  }
  delete d;
}

}  // namespace

std::string MidiSoundFontPath() {
  static const char* const Candidates[] = {
      "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/FluidR3_GM.sf2",
      "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/soundfonts/default.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
  };
  std::string best;
  off_t bestSize = 0;
  for (const char* c : Candidates) {
    struct stat st;
    if (stat(c, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > bestSize) {
      best = c;
      bestSize = st.st_size;
    }
  }
  return best;
}

const MidiModuleEntries* MidiModule() {
  auto entry = (const MidiModuleEntries* (*)())LayerModuleEntry(ModuleFile, "TarviMidiModuleEntries");
  return entry ? entry() : nullptr;
}

bool MidiModuleLoaded() { return LayerModuleLoaded(ModuleFile); }

extern const MciKind SequencerKind = {"sequencer", Open, Command, Close};

const char* MidiSoundFontInUse() {
  std::lock_guard<std::mutex> lock(SynthLock);
  SynthReadyLocked();
  return Synth ? FontPath.c_str() : nullptr;
}
