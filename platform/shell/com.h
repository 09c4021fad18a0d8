// COM start and end on the GUI thread. Nothing here needs a real COM
// runtime (the shell link is written directly), so the calls only count,
// which lets tests see how often the engine starts and ends COM.
#pragma once
#include "platform/wintypes.h"

constexpr LONG S_OK = 0;
constexpr LONG S_FALSE = 1;

LONG CoInitialize(void* reserved);
void CoUninitialize();
// Calls made so far (for tests) and a reset of both counts.
int CoInitializeCalls();
int CoUninitializeCalls();
void ResetComCalls();
