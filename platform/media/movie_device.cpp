// The MCI movie devices "avivideo" and "mpegvideo", both on clips: the
// movie window is a child of the parent given at open (at the movie's size
// at its top-left until placed), a play shows it or goes full screen, and
// the clip's end is the device's end notice.
#include <new>

#include "platform/media/mci.h"
#include "platform/media/movie_clip.h"

namespace {

struct MovieDevice {
  MovieClip clip;
  MCIDEVICEID id;
};

void OnClipEnd(MovieClip, void* user) { MciNotifyEnd(((MovieDevice*)user)->id, MCI_NOTIFY_SUCCESSFUL); }

MCIERROR Open(MCIDEVICEID id, DWORD flags, const MciParams& p, void** device) {
  if (!(flags & MCI_OPEN_ELEMENT) || !p.element || !p.element[0]) return MCIERR_FILENAME_REQUIRED;
  MovieClip clip;
  int r = ClipOpen(p.element, &clip);
  if (r == ClipNotFound) return MCIERR_FILE_NOT_FOUND;
  if (r != ClipOk) return MCIERR_INVALID_FILE;
  if ((flags & MCI_ANIM_OPEN_PARENT) && !ClipSetParent(clip, p.parent)) {
    ClipClose(clip);
    return MCIERR_NO_WINDOW;
  }
  MovieDevice* d = new (std::nothrow) MovieDevice{clip, id};
  if (!d) {
    ClipClose(clip);
    return MCIERR_OUT_OF_MEMORY;
  }
  ClipSetEndHandler(clip, OnClipEnd, d);
  *device = d;
  return 0;
}

MCIERROR Command(void* device, MCIDEVICEID, UINT command, DWORD flags, MciParams* p) {
  MovieDevice* d = (MovieDevice*)device;
  switch (command) {
    case MCI_PUT:
      // The rectangle carries the width and height in its right and bottom.
      if (!(flags & MCI_DGV_RECT)) return 0;
      if (!ClipWindow(d->clip)) return MCIERR_NO_WINDOW;
      return ClipSetRect(d->clip, p->rect.left, p->rect.top, p->rect.right, p->rect.bottom) ? 0 : MCIERR_OUTOFRANGE;
    case MCI_WHERE: {
      HWND w = ClipWindow(d->clip);
      if (!w) return MCIERR_NO_WINDOW;
      RECT r;
      GetWindowRect(w, &r);
      POINT o{r.left, r.top};
      HWND parent = GetParent(w);
      if (parent) ScreenToClient(parent, &o);
      p->rect = RECT{o.x, o.y, r.right - r.left, r.bottom - r.top};
      return 0;
    }
    case MCI_PLAY:
      if (flags & MCI_PLAY_QUEUED) return MCIERR_NONAPPLICABLE_FUNCTION;  // movies are not joined
      if (flags & MCI_FROM) {
        if (p->from != 0) return MCIERR_OUTOFRANGE;  // only the start is a place here
        if (!ClipRewind(d->clip)) return MCIERR_FILE_READ;
      }
      ClipSetFullScreen(d->clip, (flags & MCI_MCIAVI_PLAY_FULLSCREEN) != 0);
      return ClipPlay(d->clip) ? 0 : MCIERR_INTERNAL;
    case MCI_STOP:
    case MCI_PAUSE:
      ClipStop(d->clip);
      return 0;
    case MCI_RESUME:
      return ClipPlay(d->clip) ? 0 : MCIERR_INTERNAL;
    case MCI_SEEK:
      ClipStop(d->clip);
      return ClipRewind(d->clip) ? 0 : MCIERR_FILE_READ;
    case MCI_WINDOW:
      return 0;
    case MCI_STATUS:
      if (!(flags & MCI_STATUS_ITEM)) return MCIERR_MISSING_PARAMETER;
      switch (p->item) {
        case MCI_STATUS_MODE: p->result = ClipIsRunning(d->clip) ? MCI_MODE_PLAY : MCI_MODE_STOP; return 0;
        case MCI_STATUS_POSITION: p->result = (DWORD)ClipPosition(d->clip); return 0;
        case MCI_STATUS_READY: p->result = 1; return 0;
        case MCI_STATUS_TIME_FORMAT: p->result = MCI_FORMAT_MILLISECONDS; return 0;
      }
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
  return MCIERR_UNSUPPORTED_FUNCTION;
}

void Close(void* device) {
  MovieDevice* d = (MovieDevice*)device;
  ClipClose(d->clip);
  delete d;
}

}  // namespace

extern const MciKind AviVideoKind = {"avivideo", Open, Command, Close};
extern const MciKind MpegVideoKind = {"mpegvideo", Open, Command, Close};
