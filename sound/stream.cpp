// Streamed channels (see stream.h).
#include "sound/stream.h"

int StreamChannelFromFile(const char*, int, int, DWORD, int32_t, int32_t, int32_t, LONG) { return -1; }
void StreamEnd(int) {}
void StreamForget(int) {}
void StreamShutdown() {}
int StreamThreadRunning(int) { return 0; }
