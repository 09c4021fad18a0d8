// The picture plug-ins beside the program: loaded when a script asks,
// asked in turn whether they read a file, and their bitmap drawn with
// DrawDib24 (see picture_plugin.h for the interface).
#pragma once
#include <cstdint>

// Unloads what is loaded, then loads every usable "*.spi" in the program's folder.
void LoadSusiePlugins();
void UnloadSusiePlugins();
// Number of plug-ins in use.
int SusiePluginCount();
// Draws the named file through the first plug-in that accepts it into
// 24-bit record n (the arguments after n as for DrawDib24). 1, or 0 after
// a box.
int LoadGraphSusie(const char* name, int n, int32_t key, int positionMode, int x, int y, int32_t* width,
                   int32_t* height);
