// The build record: everything that differs between player, installer and
// uninstaller at compile time is read from here: table limits, the features a
// build leaves out, the main window's style and the resources it carries.
// Each program hands its record (builds/build.h) to the engine's entry.
#pragma once
#include <cstdint>

enum BuildKind { BuildNavre = 0, BuildSetup = 1, BuildPeldrin = 2 };

// Entries 1-19 of the string table, by id.
constexpr int ConfigEntryCount = 19;

struct BuildConfig {
  BuildKind kind;
  const char* programName;        // the program file as the engine sees it, e.g. "NAVRE.EXE"
  const char* const* stringTable; // entries 1-19 of the string table (index 0 unused), Shift-JIS

  // Compile-time limits: they change table sizes only.
  int regCharSizeLimit;     // registered characters are cached below this many dots
  int mixerSliderCount;     // script-defined volume sliders
  int lastTransition;       // the numbered screen transitions run 1..this (0: none)

  // Features the build leaves out; their commands keep their operands and do nothing.
  bool hasVolumeControl;    // mixer and device volumes, faders, sliders
  bool hasDirectSound;      // DirectSound channels and the streaming threads
  bool hasTransitions;      // screen transitions and the extension opcodes
  bool hasAnimeTick;        // the animation player's step on every timer pass
  bool hasSusie;            // picture plug-ins
  bool hasDShow;            // DirectShow movies (MCI movies stay)
  bool hasMmxTest;          // the processor probe

  uint32_t mainWindowStyle; // style of the main window (record 0)

  // Dialog resources the build carries (0-terminated); a dialog not listed fails to open.
  const int* dialogIds;
};

// The build the running program was started as (tests may switch it).
extern const BuildConfig* CurrentBuild;
// The entry hands over its program's record.
void SetCurrentBuild(const BuildConfig* build);

// True when the current build carries dialog resource `id`.
bool BuildHasDialog(int id);
