// The names of the texts and files the script last used: the main text, the
// last called text, the event handler texts and the last file of each kind
// of file command. The file debug window shows them; a saved game keeps the
// main text's name.
#pragma once

constexpr int TextNameSize = 260;

enum TextNameSlot {
  NameSo4File = 0,       // the main text
  NameSo4GosubText,      // the last text called
  NameMenuEvent,         // handler texts of the events
  NameExitEvent,
  NameTimerEvent,
  NameKeyEvent,
  NameLoadGrph16,
  NameLoadGrph256,
  NameLoadGrph24,
  NameExistFile,
  NameSaveReg,
  NameLoadReg,
  NameSaveGame,
  NameLoadGame,
  NameCreateProcess1,
  NameCreateProcess2,
  NameCopyFile1,
  NameCopyFile2,
  NameDeleteFile,
  NameProgramManager,
  NameLoadWav,
  NameCopyFileLzss1,
  NameCopyFileLzss2,
  NameCopyFileMeter1,
  NameCopyFileMeter2,
  NameSaveSprite0,
  NameSaveSprite1,
  NameLoadSprite0,
  NameLoadSprite1,
  NameSaveGrph,
  NameLib,
  TextNameSlotCount = 32,
};

extern char TextNameSlots[TextNameSlotCount][TextNameSize];

// The main text's name, which every error box quotes.
inline char* MainTextName() { return TextNameSlots[NameSo4File]; }
// Copies `name` into a slot, cut to fit.
void SetTextName(int slot, const char* name);
// Empties every name but the main text's.
void ClearTextNames();
