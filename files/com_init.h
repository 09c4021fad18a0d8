// One count of the COM users on the GUI thread: the shortcut writer, the
// sound device and the movie player each start and end COM on their own,
// and only the first start and the last end reach the platform.
#pragma once

void ComInit();
void ComUninit();
// At shutdown: ends COM when anyone still holds it.
void ComUninitAll();
int ComInitCount();
