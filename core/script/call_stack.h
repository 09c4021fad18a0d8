// Calls and returns of the script: the checked pushes and pops of return
// offsets, the loading of called texts and the restart of the main text.
// Every failure of a call is fatal: the box, the quit, -1. The statements live in
// call_stack.cpp (jumps, gosubs, marks, the local-frame call), script_texts.cpp
// (text and library calls) and events.cpp (event entry).
#pragma once
#include <cstdint>

#include "core/script/script_text.h"

// Who holds the text of a gosub-text level.
constexpr uint8_t TextLevelOwned = 0;    // loaded for the level, freed when it is left
constexpr uint8_t TextLevelLibrary = 1;  // a library slot's text, which stays in its slot
// A label event raised while another text runs: the handler runs on a level
// of its own that borrows the text the label was set in, and the event's
// return leaves that level before it returns.
constexpr uint8_t TextLevelLabelEvent = 2;

extern const char MsgSocStackOverflow[];     // "SocStack が overflow しました"
extern const char MsgGosubTextStackFull[];   // "gosub text の stack が足りません"
extern const char MsgWaitStateStackFull[];   // the wait-state stack cannot take another state

// Pushes a return offset (or a value); the overflow box and -1 when the stack
// is full, else 0.
int32_t PushReturn(int32_t offset);
// Pops into `value`; the box and -1 when the stack is empty, else 0.
int32_t PopReturn(int32_t& value);

// The table operand of 0x242-0x244: the index, then 32-bit entries up to the
// instruction's end. 0 with the chosen entry; an index outside the table is
// fatal (-1).
int32_t FetchJumpTableEntry(uint32_t& entry);

// Loads a script text by name (always LZSS-unpacked); null when it cannot be
// read (the file layer has shown its boxes).
ScriptTextRef LoadScriptText(const char* name);

// Frees every owned level, forgets the borrowed texts, loads the text named by
// the main text's name into level 0 and runs it from its start: 0, or -1
// after the box "(so4 file) が読み込めません" when it cannot be loaded.
int32_t RestartMainText();
// The whole engine reset that a loaded game or snapshot needs before its
// main text restarts: the application shell's, which it sets at start-up.
void SetEngineReset(void (*reset)());
void ResetEngineForLoad();
