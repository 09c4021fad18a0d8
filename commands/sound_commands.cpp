// Sound, CD, MIDI and animation commands: CD audio plays, stops, waits and
// status; the in-memory sound slots through the single voice; MIDI files;
// and the filling and switching of the animation slots the timer runs.
#include "core/script/command_frame.h"
#include "core/base/script_vars.h"
#include "core/base/text_names.h"
#include "core/base/wait_state.h"
#include "core/script/command_table.h"
#include "core/script/expr.h"
#include "graphics/anime.h"
#include "platform/audio/mixer.h"
#include "sound/cd_audio.h"
#include "sound/midi_music.h"
#include "sound/slots.h"
#include "sound/wave_load.h"

static void Store(int32_t ref, int32_t value) { SetVar((uint32_t)ref, value); }

// A CD position: track, minutes, seconds, frames, one byte each.
static DWORD FetchTmsf() {
  // Operands arrive as track, minutes, seconds, frames, and the first lands in the lowest byte: 2,
  // 1, 30, 0 gives 0x001E0102. The mask keeps an oversized or negative value from spilling into
  // its neighbours.
  DWORD v = 0;
  for (int shift = 0; shift < 32; shift += 8) v |= ((DWORD)EvalExpr() & 0xFF) << shift;
  return v;
}

// 86: &r, from (four values), to (four values), repeat. Each fetch advances through the operands,
// so the separate statements fix the order in which they are read.
static int32_t _cdda_play() {
  SkipCommandHeader();
  int32_t ref = EvalExprRef();
  DWORD from = FetchTmsf();
  DWORD to = FetchTmsf();
  int32_t repeat = EvalExpr();
  Store(ref, (int32_t)CdPlayRepeat(from, to, repeat));
  return 0;
}

static int32_t _cdda_stop() {
  SkipCommandHeader();
  CdStop();
  return 0;
}

// 88. Nothing is polled here: the command pushes the CD wait state and returns 1, where the other
// CD commands return 0.
static int32_t _cdda_wait() {
  SkipCommandHeader();
  PushWaitState(WaitCdda);
  return 1;
}

static int32_t _cdda_status() {
  SkipCommandHeader();
  Store(EvalExprRef(), CdIsPlaying());
  return 0;
}

// 97: slot, name. The result of LoadWave becomes the command's own.
static int32_t _load_wav() {
  SkipCommandHeader();
  int32_t slot = EvalExpr();
  char* name = FetchText(WorkText);
  SetTextName(NameLoadWav, name);
  return LoadWave(slot, name);
}

static int32_t _play_sound() {
  SkipCommandHeader();
  int32_t slot = EvalExpr();
  UINT flags = (UINT)EvalExpr();
  const SoundImage& image = SoundSlot(slot);
  // SND_MEMORY is added whatever the script passes, since the first argument is an image in memory
  // and not a file name. An empty slot passes null and size 0, as _stop_sound does.
  sndPlaySound(image.size ? image.bytes.data() : nullptr, image.size, flags | SND_MEMORY);
  return 0;
}

static int32_t _stop_sound() {
  SkipCommandHeader();
  sndPlaySound(nullptr, 0, 0);
  return 0;
}

static int32_t _play_midi() {
  SkipCommandHeader();
  char* name = FetchText(WorkText);
  int32_t repeat = EvalExpr();
  // Name and repeat were read before the loop, so a retry uses the same values.
  while (!PlayMciMidiFIle(name, repeat))
    if (!CommandRetry("PlayMciMidiFIle に失敗しました")) return -1;
  return 0;
}

static int32_t _stop_midi() {
  SkipCommandHeader();
  MidiClose();
  return 0;
}

static int32_t _midi_status() {
  SkipCommandHeader();
  Store(EvalExprRef(), MidiIsPlaying());
  return 0;
}

static int32_t _anime_on() {
  SkipCommandHeader();
  SetAnimeOn(1);
  return 0;
}

static int32_t _anime_off() {
  SkipCommandHeader();
  SetAnimeOn(0);
  return 0;
}

// Valid slots run from 0 to AnimeSlotCount - 1; a negative number is refused with the same message
// as one too high.
static bool SlotInRange(int32_t n) { return n >= 0 && n < AnimeSlotCount; }

static int32_t _anime() {
  SkipCommandHeader();
  int32_t n = EvalExpr();
  int32_t active = EvalExpr();
  int32_t start = EvalExpr();
  int32_t wait = EvalExpr();
  if (!SlotInRange(n)) return CommandFatal("anime 番号が高すぎますす (_anime)");
  SetAnimeSlot(n, active, start, wait);
  return 0;
}

static int32_t _set_anime_value() {
  SkipCommandHeader();
  int32_t n = EvalExpr();
  uint32_t mask = 0;
  // The first operand ends in the highest of the AnimePhaseCount bits and the last in bit 0.
  // Operands should be 0 or 1, as each is ORed in unmasked.
  for (int i = 0; i < AnimePhaseCount; i++) mask = mask << 1 | (uint32_t)EvalExpr();
  if (!SlotInRange(n)) return CommandFatal("anime 番号が高すぎますす (_set_anime_value)");
  SetAnimePhaseMask(n, mask);
  return 0;
}

// Values that would run past the slot's last word are read and dropped.
static int32_t _set_anime_data() {
  SkipCommandHeader();
  int32_t n = EvalExpr();
  int32_t start = EvalExpr();
  if (!SlotInRange(n)) return CommandFatal("anime 番号が高すぎますす (_set_anime_data)");
  if (start < 0 || start >= AnimeSlotWords) return CommandFatal("anime data が多すぎます (_set_anime_dataa)");
  int32_t at = start;
  // The position keeps counting past the end: starting at AnimeSlotWords - 2, three values store
  // two and drop the third.
  while (OperandPresent()) {
    int32_t v = EvalExpr();
    if (at < AnimeSlotWords) SetAnimeData(n, at, &v, 1);
    at++;
  }
  return 0;
}

static int32_t _set_anime_max() {
  SkipCommandHeader();
  int32_t count = EvalExpr();
  // This is a count, not a slot number, so AnimeSlotCount itself is allowed and 0 is not.
  if (count < 1 || count > AnimeSlotCount) return CommandFatal("anime 番号が高すぎますす (_set_anime_max)");
  SetAnimeMax(count);
  return 0;
}

static const CommandEntry SoundCommands[] = {
    {86, _cdda_play},     {87, _cdda_stop},        {88, _cdda_wait},       {89, _cdda_status},
    {97, _load_wav},      {98, _play_sound},       {99, _stop_sound},      {107, _play_midi},
    {108, _stop_midi},    {149, _midi_status},     {180, _anime_on},       {181, _anime_off},
    {182, _anime},        {183, _set_anime_value}, {184, _set_anime_data}, {185, _set_anime_max},
};
// A const object at namespace scope is local to its file unless declared extern.
extern const CommandGroup SoundCommandGroup = {SoundCommands, BuildsAll};
