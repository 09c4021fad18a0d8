// Tracked pop-up menus and their queued picks (see popup_menu.h).
#include "platform/toolkit/popup_menu.h"
#include "platform/kernel/report.h"

#include <cstdio>
#include <deque>

#include "platform/host/backend.h"

// First in, first out, and shared by all menus: each TrackPopupMenu call on a valid menu takes one
// entry while there are any.
static std::deque<UINT> Choices;

void PopupMenuQueueChoice(UINT id) { Choices.push_back(id); }
void PopupMenuClearChoices() { Choices.clear(); }

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu)) return FALSE;
  UINT id = 0;
  if (!Choices.empty()) {
    id = Choices.front();
    Choices.pop_front();
    // A queued 0 is treated like an item that isn't in the menu. The entry is used up even when
    // the pick is refused.
    UINT state = id ? GetMenuState(menu, id, MF_BYCOMMAND) : 0xFFFFFFFFu;
    if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR))) return FALSE;
  } else if (Backend() != &HeadlessBackend) {
    id = MenuTrackPopup(menu, owner, POINT{x, y});
    if (!id) return FALSE;
  } else {
    ReportLine("popup menu at (%d,%d): unscripted, dismissed", x, y);
    return FALSE;
  }
  if (flags & TPM_RETURNCMD) return (BOOL)id;
  // Posted, not sent, so the owner handles the command after this call has returned.
  PostMessage(owner, WM_COMMAND, (WPARAM)(id & 0xFFFF), 0);
  return TRUE;
}
