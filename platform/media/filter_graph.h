// The filter-graph movie player: what the engine asks of a graph builder,
// media control, event queue, seeking and video window, as free functions
// on a graph handle. A graph renders one movie file into a clip; its events
// wait in the graph's queue and each one posts the notify message.
//
//   FilterGraph g;
//   GraphCreate(&g);
//   if (GraphRenderFile(g, path) == S_OK) {
//     GraphSetNotifyWindow(g, main, WM_APP + 13, 0);
//     GraphPutOwner(g, main); GraphSetWindowPosition(g, 0, 0, 640, 480); GraphRun(g);
//   }
//   ...on the notify message: while (GraphGetEvent(g, &code, &p1, &p2, 0) == S_OK) ...
//   GraphRelease(g);
#pragma once
#include <cstdint>

#include "platform/shell/com.h"
#include "platform/windows/window.h"

using FilterGraph = uint32_t;  // 0: none

constexpr LONG E_FAIL = (LONG)0x80004005;
constexpr LONG E_ABORT = (LONG)0x80004004;
constexpr LONG E_POINTER = (LONG)0x80004003;
constexpr LONG E_OUTOFMEMORY = (LONG)0x8007000E;
constexpr LONG VFW_E_NOT_FOUND = (LONG)0x80040216;           // no such file
constexpr LONG VFW_E_UNSUPPORTED_STREAM = (LONG)0x8004022F;  // nothing in it can be shown
constexpr LONG VFW_E_NOT_CONNECTED = (LONG)0x80040209;       // nothing rendered yet

constexpr LONG EC_COMPLETE = 0x01;
constexpr LONG OATRUE = -1;
constexpr LONG OAFALSE = 0;
constexpr DWORD AM_SEEKING_NoPositioning = 0;
constexpr DWORD AM_SEEKING_AbsolutePositioning = 1;

// A new empty graph; E_OUTOFMEMORY when the table is full.
LONG GraphCreate(FilterGraph* out);
// Builds the graph for a movie file (Shift-JIS path).
LONG GraphRenderFile(FilterGraph g, const char* path);
// Each queued event posts `msg` with `instance` as lParam to `hwnd` (0: none).
LONG GraphSetNotifyWindow(FilterGraph g, HWND hwnd, UINT msg, intptr_t instance);
// Takes the oldest event; E_ABORT when none waits (no waiting here: the
// time-out is for the caller's records only).
LONG GraphGetEvent(FilterGraph g, LONG* code, intptr_t* param1, intptr_t* param2, DWORD timeoutMs);
LONG GraphFreeEventParams(FilterGraph g, LONG code, intptr_t param1, intptr_t param2);

// The video window: a child of its owner once one is set.
LONG GraphPutOwner(FilterGraph g, HWND owner);
LONG GraphPutMessageDrain(FilterGraph g, HWND drain);
LONG GraphPutWindowStyle(FilterGraph g, LONG style);
LONG GraphSetWindowPosition(FilterGraph g, int x, int y, int w, int h);
LONG GraphPutFullScreenMode(FilterGraph g, LONG on);
LONG GraphPutVisible(FilterGraph g, LONG visible);
// The video window's handle (0 before an owner is set), for tests.
HWND GraphVideoWindow(FilterGraph g);

LONG GraphRun(FilterGraph g);
LONG GraphStop(FilterGraph g);
// Moves the current position (milliseconds here; 0 is the only place the
// engine asks for); a running graph keeps running from there.
LONG GraphSetPositions(FilterGraph g, int64_t current, DWORD currentFlags, int64_t stop, DWORD stopFlags);

void GraphRelease(FilterGraph g);
int GraphCount();
void GraphResetAll();
