// The three builds of the engine. Each program hands its build record to the
// engine's entry; everything that differs between player, installer and
// uninstaller at compile time is read from here.
#pragma once

enum BuildKind { BuildNavre = 0, BuildSetup = 1, BuildPeldrin = 2 };

struct BuildConfig {
  BuildKind kind;
  const char* programName;        // the program file as the engine sees it, e.g. "NAVRE.EXE"
  const char* const* stringTable; // entries 1-19 of the string table (index 0 unused), Shift-JIS
};

extern const BuildConfig NavreBuild;
extern const BuildConfig SetupBuild;
extern const BuildConfig PeldrinBuild;

// The build the running program was started as (tests may switch it).
extern const BuildConfig* CurrentBuild;

int TarviMain(int argc, char** argv, const BuildConfig* build);
