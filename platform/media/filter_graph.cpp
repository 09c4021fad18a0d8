// Filter graphs on clips: a table of graphs by handle, each with at most one
// rendered clip and its queue of events. The clip's end queues EC_COMPLETE
// and posts the notify message; the graph stays running at the end, as a
// graph does until it is stopped or moved back.
#include "platform/media/filter_graph.h"

#include <deque>
#include <map>

#include "platform/media/movie_clip.h"

namespace {

struct Event {
  LONG code;
  intptr_t p1, p2;
};

struct Graph {
  MovieClip clip = 0;
  HWND notify = 0;
  UINT notifyMsg = 0;
  intptr_t instance = 0;
  std::deque<Event> events;
  bool running = false;
  bool owned = false;
};

std::map<FilterGraph, Graph> Graphs;
FilterGraph NextGraph = 1;
const size_t MaxGraphs = 64;
const size_t MaxEvents = 256;

Graph* Find(FilterGraph g) {
  auto it = Graphs.find(g);
  return it == Graphs.end() ? nullptr : &it->second;
}

void Queue(FilterGraph id, LONG code, intptr_t p1, intptr_t p2) {
  Graph* g = Find(id);
  if (!g || g->events.size() >= MaxEvents) return;
  g->events.push_back(Event{code, p1, p2});
  if (g->notify && IsWindow(g->notify)) PostMessage(g->notify, g->notifyMsg, 0, (LPARAM)g->instance);
}

void OnClipEnd(MovieClip, void* user) { Queue((FilterGraph)(uintptr_t)user, EC_COMPLETE, S_OK, 0); }

// The graph with a rendered clip, or null with `*hr` set.
Graph* Rendered(FilterGraph id, LONG* hr) {
  Graph* g = Find(id);
  *hr = !g ? E_POINTER : !g->clip ? VFW_E_NOT_CONNECTED : S_OK;
  return *hr == S_OK ? g : nullptr;
}

}  // namespace

LONG GraphCreate(FilterGraph* out) {
  *out = 0;
  if (Graphs.size() >= MaxGraphs) return E_OUTOFMEMORY;
  *out = NextGraph++;
  Graphs[*out] = Graph{};
  return S_OK;
}

LONG GraphRenderFile(FilterGraph id, const char* path) {
  Graph* g = Find(id);
  if (!g) return E_POINTER;
  if (g->clip) return E_FAIL;  // one movie per graph
  MovieClip c;
  int r = ClipOpen(path, &c);
  if (r == ClipNotFound) return VFW_E_NOT_FOUND;
  if (r != ClipOk) return VFW_E_UNSUPPORTED_STREAM;
  g->clip = c;
  ClipSetEndHandler(c, OnClipEnd, (void*)(uintptr_t)id);
  return S_OK;
}

LONG GraphSetNotifyWindow(FilterGraph id, HWND hwnd, UINT msg, intptr_t instance) {
  Graph* g = Find(id);
  if (!g) return E_POINTER;
  g->notify = hwnd;
  g->notifyMsg = msg;
  g->instance = instance;
  return S_OK;
}

LONG GraphGetEvent(FilterGraph id, LONG* code, intptr_t* p1, intptr_t* p2, DWORD) {
  Graph* g = Find(id);
  if (!g) return E_POINTER;
  if (g->events.empty()) return E_ABORT;
  *code = g->events.front().code;
  *p1 = g->events.front().p1;
  *p2 = g->events.front().p2;
  g->events.pop_front();
  return S_OK;
}

LONG GraphFreeEventParams(FilterGraph id, LONG, intptr_t, intptr_t) { return Find(id) ? S_OK : E_POINTER; }

LONG GraphPutOwner(FilterGraph id, HWND owner) {
  LONG hr;
  Graph* g = Rendered(id, &hr);
  if (!g) return hr;
  if (!ClipSetParent(g->clip, owner)) return E_FAIL;
  g->owned = true;
  return S_OK;
}

LONG GraphPutMessageDrain(FilterGraph id, HWND drain) {
  LONG hr;
  Graph* g = Rendered(id, &hr);
  if (g) ClipSetDrain(g->clip, drain);
  return hr;
}

// The video window is always a child of its owner here.
LONG GraphPutWindowStyle(FilterGraph id, LONG) {
  LONG hr;
  Rendered(id, &hr);
  return hr;
}

LONG GraphSetWindowPosition(FilterGraph id, int x, int y, int w, int h) {
  LONG hr;
  Graph* g = Rendered(id, &hr);
  if (!g) return hr;
  return ClipSetRect(g->clip, x, y, w, h) ? S_OK : E_FAIL;
}

LONG GraphPutFullScreenMode(FilterGraph id, LONG on) {
  LONG hr;
  Graph* g = Rendered(id, &hr);
  if (!g) return hr;
  return ClipSetFullScreen(g->clip, on != OAFALSE) ? S_OK : E_FAIL;
}

LONG GraphPutVisible(FilterGraph id, LONG visible) {
  LONG hr;
  Graph* g = Rendered(id, &hr);
  if (!g) return hr;
  return ClipSetVisible(g->clip, visible != OAFALSE) ? S_OK : E_FAIL;
}

HWND GraphVideoWindow(FilterGraph id) {
  Graph* g = Find(id);
  return g && g->clip ? ClipWindow(g->clip) : 0;
}

LONG GraphRun(FilterGraph id) {
  LONG hr;
  Graph* g = Rendered(id, &hr);
  if (!g) return hr;
  g->running = true;
  return ClipPlay(g->clip) ? S_OK : E_FAIL;
}

LONG GraphStop(FilterGraph id) {
  LONG hr;
  Graph* g = Rendered(id, &hr);
  if (!g) return hr;
  g->running = false;
  ClipStop(g->clip);
  return S_OK;
}

LONG GraphSetPositions(FilterGraph id, int64_t current, DWORD currentFlags, int64_t, DWORD) {
  LONG hr;
  Graph* g = Rendered(id, &hr);
  if (!g) return hr;
  if ((currentFlags & 3) != AM_SEEKING_AbsolutePositioning) return S_OK;
  // Only the start is a place the engine moves to.
  if (current != 0) return E_FAIL;
  if (!ClipRewind(g->clip)) return E_FAIL;
  if (g->running) ClipPlay(g->clip);
  return S_OK;
}

void GraphRelease(FilterGraph id) {
  Graph* g = Find(id);
  if (!g) return;
  if (g->clip) ClipClose(g->clip);
  Graphs.erase(id);
}

int GraphCount() { return (int)Graphs.size(); }

void GraphResetAll() {
  while (!Graphs.empty()) GraphRelease(Graphs.begin()->first);
  NextGraph = 1;
}
