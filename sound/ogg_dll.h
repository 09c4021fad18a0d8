// The binding of the Ogg decoder library: loaded on first use (a failed load
// is tried again next time), its three exports looked up once, unloaded at
// the end or on a script's request.
#pragma once
#include "platform/wintypes.h"

void LoadOggDll();
// 0 success; other values failure (1 also when the library is missing).
int GetOggInfo(const BYTE* image, DWORD size, DWORD* channels, DWORD* rate, DWORD* pcmBytes);
int ExpandOgg(BYTE* pcm, const BYTE* image, DWORD size, DWORD* channels, DWORD* rate, DWORD* pcmBytes);
void UnloadOggDll();
