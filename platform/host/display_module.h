// The real display lives in a module of its own (libtarvi_sdl.so, built from
// the layer's sdl_*.cpp files), loaded only when a run opens a display or a
// sound device, so a headless run never loads SDL or the many libraries SDL
// pulls in.
#pragma once

// What the module offers the rest of the layer.
struct DisplayModuleEntries {
  bool (*backendStart)();
  void (*backendStop)();
  int (*audioOpen)();
  void (*audioClose)();
};

// The module's one exported entry.
extern "C" const DisplayModuleEntries* TarviDisplayModuleEntries();

// Starts the real display (loading the module first); false, with the reason
// on stderr, when the module or the display cannot be opened.
bool RealDisplayStart();
// Stops it, if the module was ever loaded.
void RealDisplayStop();
// Whether the module is loaded in this process.
bool DisplayModuleLoaded();
