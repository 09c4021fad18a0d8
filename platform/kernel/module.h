// Loadable modules: native shared objects named by a Windows-form path,
// loaded with their symbols kept local. A Windows DLL (a file starting with
// "MZ") cannot load into this process; it is refused and logged.
#pragma once
#include <cstddef>

#include "platform/wintypes.h"

struct ModuleRecord;
using HMODULE = ModuleRecord*;

// 0 when the file is missing, is a Windows DLL or does not load (logged).
HMODULE LoadLibraryA(const char* path);
// The address of export `name`, or null.
void* GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);

// The usable size of a block a module allocated with malloc (the engine
// checks a plug-in's answers against it before reading them).
size_t HeapBlockSize(const void* block);
