// Where the program's end stands (see quit_state.h).
#include "core/base/quit_state.h"

int QuitFlag;

void ClearQuitFlag() { QuitFlag = 0; }

void MarkMovieStop() { QuitFlag = 2; }

void MarkQuitting() { QuitFlag = 1; }

static int gEndStatus;

int EndStatus() { return gEndStatus; }

void MarkFailedEnd() { gEndStatus = 1; }

void ClearEndStatus() { gEndStatus = 0; }
