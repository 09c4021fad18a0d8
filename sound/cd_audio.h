// CD audio through the "cdaudio" media device: plays of a stretch given in
// track/minute/second/frame form with repeats (by pause and replay on the
// open device, or by closing and opening it again), stop, the table of
// contents, the drive choice and search, and the end notice that drives the
// repeats. Positions: TMSF packs track, minutes, seconds and frames from the
// low byte up; the table holds MSF values (minutes, seconds, frames).
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct CdPlayerState {
  int drive = -1;          // 0 = A:; -1 lets the device choose
  char element[3] = "Q:";  // the drive's element, its letter set by CdSetDrive
  DWORD elementFlag = 0;   // the open flag for the element when a drive is chosen
  int open = 0;
  int playing = 0;
  UINT deviceId = 0;
  DWORD from = 0, to = 0;  // TMSF
  int repeat = 0;          // plays left: 1 the last, 0 endless
  int loopMethod = 0;      // 0 pause and replay; else close and reopen
  int trackCount = 0;
  DWORD* toc = nullptr;    // trackCount pairs (start, length), MSF
};
extern CdPlayerState CdPlayer;

DWORD CdPlay(DWORD from, DWORD to);
DWORD CdPlayRepeat(DWORD from, DWORD to, int repeat);
DWORD CdStop();
int CdIsPlaying();
// The main window's MM_MCINOTIFY (wParam the code, lParam's low word the device).
void CdOnNotify(uintptr_t wParam, intptr_t lParam);
// 0, an MCI error, or -1 when the table cannot be allocated.
int CdReadToc();
int CdGetTrackCount();
// Track from 1: its start (MSF) and its length; 0 and 0 outside the table.
DWORD CdGetTrack(int track, DWORD* length);
int CdGetDrive();
void CdSetDrive(int drive);
int CdFindDrive();
// Opens and closes the device once; an open error is shown. 0 or the box's answer.
int CdProbeDevice();
void CdShutdown();
// The repeat method (the system status lib's selector 5).
int CdGetLoopMethod();
void CdSetLoopMethod(int method);
// Back to the start values, the table freed, without touching the device
// (a fresh engine in tests).
void CdPlayerReset();
