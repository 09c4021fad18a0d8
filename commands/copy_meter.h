// Copies with a progress meter: the disk copy that the run loop steps one
// chunk per timer pass (wait state 12), the same for a file found on the
// search path or in an archive (wait state 18), and the synchronous copy
// of newer systems whose progress routine draws the same bar. The bar is a
// rectangle copied from one window record into another, as wide as the
// part copied so far.
//
// One metered copy exists at a time; starting another closes what the last
// one left open. The copy keeps its own handles, so nothing else that reads
// files meanwhile (an event handler loading a picture) can disturb it, and
// it keeps the box flag and result variable it was started with.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

struct CopyMeterBar {
  int32_t srcWindow, srcX, srcY;
  int32_t width, height;  // the full bar
  int32_t dstWindow, dstX, dstY;
};

struct CopyMeterState {
  HANDLE source, destination;  // INVALID_HANDLE_VALUE when none
  uint32_t chunk;
  int32_t total, remaining;
  CopyMeterBar bar;
  char sourcePath[260];       // as the copy opened it
  char destinationPath[260];  // as the copy created it
  char sourceName[260];       // as the script gave them, for the boxes
  char destinationName[260];
  int32_t box;        // 1: failures show boxes (no result variable)
  int32_t resultVar;  // the result variable when `box` is 0
};
extern CopyMeterState gCopyMeter;

// The bar for the current total and remaining.
void DrawCopyMeter();

// The disk copy: the source from the search path (no archives), the
// destination into the install folder. 1 ready to step (the bar drawn for
// the start), 0 failed.
int InitCopyFileMeter(const char* source, const char* destination, int32_t chunk, const CopyMeterBar& bar,
                      int32_t box);
// One step: -1 going on, 0 finished, 1 failed.
int CopyFileMeter(int32_t box);
void CloseCopyFileMeter();

// The archive copy: the source from the search path or the archives.
int InitCopyKVX2FileMeter(const char* source, const char* destination, int32_t chunk, const CopyMeterBar& bar,
                          int32_t box);
int CopyKVX2FileMeter(int32_t box);
void CloseCopyKVX2FileMeter();

// Makes the running copy report to the run loop with `box` and `resultVar`
// (the command's result variable when `box` is 0).
void CopyMeterReportTo(int32_t box, int32_t resultVar);

// The synchronous copy: names as given (no search path, no install
// folder), the bar drawn by the progress routine. 1 copied, 0 failed.
int CopyFileExMeter(const char* source, const char* destination, const CopyMeterBar& bar);

// Closes whatever a copy left open (engine shutdown).
void CopyMeterShutdown();
