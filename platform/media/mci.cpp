// The media control layer: the table of open devices (id, kind, alias, the
// kind's record, the armed notice) and the dispatch of commands to kinds.
// Ids are never reused within a run (up to the 16 bits a notice carries),
// so a late notice of a closed device never matches its successor.
#include "platform/media/mci.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/windows/window.h"

namespace {

struct Device {
  MCIDEVICEID id = 0;
  const MciKind* kind = nullptr;
  void* state = nullptr;
  std::string alias;
  HWND notifyWindow = 0;  // armed notice, 0 none
  HWND queuedWindow = 0;  // notice of a queued play, 0 none
  bool queued = false;    // a queued play waits (with or without a notice)
  // A command that moves notices runs on the device; the ends the kind
  // reports meanwhile wait for its outcome, which tells whose they are.
  bool busy = false;
  UINT ends[2] = {};
  int endCount = 0;
};

// A notice to post once the table's lock is let go.
struct Notice {
  HWND window;
  UINT code;
  MCIDEVICEID id;
};

std::mutex TableLock;  // guards Devices and each device's notice
std::vector<Device> Devices;
std::vector<const MciKind*> Kinds;
MCIDEVICEID LastId = 0;
std::once_flag KindsOnce;

bool SameText(const char* a, const char* b) {
  for (; *a && *b; a++, b++) {
    char x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = (char)(x + 32);
    if (y >= 'A' && y <= 'Z') y = (char)(y + 32);
    if (x != y) return false;
  }
  return *a == *b;
}

// Callers hold TableLock.
Device* FindLocked(MCIDEVICEID id) {
  for (Device& d : Devices)
    if (d.id == id) return &d;
  return nullptr;
}

MCIDEVICEID NextIdLocked() {
  for (;;) {
    LastId = LastId >= 0xFFFF ? 1 : LastId + 1;
    if (!FindLocked(LastId)) return LastId;
  }
}

void Post(HWND window, UINT code, MCIDEVICEID id) {
  if (window) PostMessage(window, MM_MCINOTIFY, code, (LPARAM)id);
}

void PostAll(const std::vector<Notice>& notices) {
  for (const Notice& n : notices) Post(n.window, n.code, n.id);
}

// The running play of `d` ended by itself with `code`: its notice, and an
// "aborted" one for a queued play, which does not start after an end that
// did not carry on into it. Callers hold TableLock.
void EndLocked(Device* d, UINT code, std::vector<Notice>* out) {
  out->push_back({d->notifyWindow, code, d->id});
  if (d->queued) out->push_back({d->queuedWindow, MCI_NOTIFY_ABORTED, d->id});
  d->notifyWindow = 0;
  d->queued = false;
  d->queuedWindow = 0;
}

// Takes the armed notice off device `id` (0 when none).
HWND DisarmLocked(MCIDEVICEID id) {
  Device* d = FindLocked(id);
  if (!d) return 0;
  HWND w = d->notifyWindow;
  d->notifyWindow = 0;
  return w;
}

MCIERROR Open(DWORD flags, MciParams* p) {
  std::call_once(KindsOnce, MciRegisterKinds);
  if (!(flags & MCI_OPEN_TYPE) || !p->deviceType) return MCIERR_DEVICE_TYPE_REQUIRED;
  const MciKind* kind = nullptr;
  for (const MciKind* k : Kinds)
    if (SameText(k->type, p->deviceType)) kind = k;
  if (!kind) return MCIERR_INVALID_DEVICE_NAME;
  if ((flags & MCI_OPEN_ELEMENT) && !p->element) return MCIERR_MISSING_PARAMETER;
  if ((flags & MCI_OPEN_ALIAS) && (!p->alias || !*p->alias)) return MCIERR_MISSING_PARAMETER;
  MCIDEVICEID id;
  {
    std::lock_guard<std::mutex> lock(TableLock);
    if (flags & MCI_OPEN_ALIAS)
      for (const Device& d : Devices)
        if (SameText(d.alias.c_str(), p->alias)) return MCIERR_DUPLICATE_ALIAS;
    id = NextIdLocked();
  }
  void* state = nullptr;
  MCIERROR err = kind->open(id, flags, *p, &state);
  if (err) return err;
  {
    std::lock_guard<std::mutex> lock(TableLock);
    Device d;
    d.id = id;
    d.kind = kind;
    d.state = state;
    if (flags & MCI_OPEN_ALIAS) d.alias = p->alias;
    Devices.push_back(d);
  }
  p->deviceId = id;
  if (flags & MCI_NOTIFY) Post(p->callback, MCI_NOTIFY_SUCCESSFUL, id);
  return 0;
}

MCIERROR Close(MCIDEVICEID id, DWORD flags, MciParams* p) {
  Device d;
  {
    std::lock_guard<std::mutex> lock(TableLock);
    Device* found = FindLocked(id);
    if (!found) return MCIERR_INVALID_DEVICE_ID;
    d = *found;
    Devices.erase(Devices.begin() + (found - Devices.data()));
  }
  d.kind->close(d.state);
  Post(d.notifyWindow, MCI_NOTIFY_ABORTED, id);
  if (d.queued) Post(d.queuedWindow, MCI_NOTIFY_ABORTED, id);
  if ((flags & MCI_NOTIFY) && p) Post(p->callback, MCI_NOTIFY_SUCCESSFUL, id);
  return 0;
}

}  // namespace

void MciRegisterKind(const MciKind* kind) {
  if (kind) Kinds.push_back(kind);
}

MCIERROR mciSendCommand(MCIDEVICEID id, UINT command, DWORD flags, MciParams* params) {
  if (command == MCI_OPEN) return params ? Open(flags, params) : MCIERR_NULL_PARAMETER_BLOCK;
  if (command == MCI_CLOSE) return Close(id, flags, params);
  MciParams none;
  if (!params) {
    if (flags & ~(MCI_WAIT)) return MCIERR_NULL_PARAMETER_BLOCK;
    params = &none;
  }
  bool queues = command == MCI_PLAY && (flags & MCI_PLAY_QUEUED);
  bool interrupts =
      (command == MCI_PLAY && !queues) || command == MCI_STOP || command == MCI_PAUSE || command == MCI_SEEK;
  bool arms = command == MCI_PLAY && (flags & MCI_NOTIFY);
  HWND armed = arms ? params->callback : 0;
  bool moves = interrupts || queues;
  bool preArmed = false;
  const MciKind* kind;
  void* state;
  {
    // While the command runs the plays it may end go on: a seam the kind
    // reports meanwhile belongs to them and is taken at once, and ends wait
    // for the outcome. A play queued behind nothing is armed before it is
    // queued, since only it can start at a seam that comes meanwhile.
    std::lock_guard<std::mutex> lock(TableLock);
    Device* d = FindLocked(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    kind = d->kind;
    state = d->state;
    if (moves) {
      d->busy = true;
      d->endCount = 0;
    }
    if (queues && !d->queued) {
      d->queuedWindow = armed;
      d->queued = true;
      preArmed = true;
    }
  }
  MCIERROR err = kind->command(state, id, command, flags, params);
  std::vector<Notice> out;
  if (moves) {
    std::lock_guard<std::mutex> lock(TableLock);
    if (Device* d = FindLocked(id)) {
      d->busy = false;
      int n = d->endCount;
      d->endCount = 0;
      if (err) {
        // Nothing changed: what ended, ended by itself.
        if (preArmed && d->queued && d->queuedWindow == armed) {
          d->queued = false;
          d->queuedWindow = 0;
        }
        for (int i = 0; i < n; i++) EndLocked(d, d->ends[i], &out);
      } else if (interrupts) {
        // A play the command starts may end at once; of two ends the first
        // was the interrupted play's, and one alone is taken as the new
        // play's. Other commands start nothing: every end was of a play
        // that ran before.
        int before = command != MCI_PLAY ? n : n == 2 ? 1 : 0;
        for (int i = 0; i < before; i++) EndLocked(d, d->ends[i], &out);
        out.push_back({d->notifyWindow, arms ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED, id});
        // A queued play that will not start now.
        if (d->queued) out.push_back({d->queuedWindow, MCI_NOTIFY_ABORTED, id});
        d->notifyWindow = armed;
        d->queued = false;
        d->queuedWindow = 0;
        for (int i = before; i < n; i++) EndLocked(d, d->ends[i], &out);
      } else {
        if (!preArmed) {
          // The play this one replaces is aborted while it waits; one that
          // started at a seam meanwhile plays, and this one waits behind it.
          if (d->queued) out.push_back({d->queuedWindow, MCI_NOTIFY_ABORTED, id});
          d->queuedWindow = armed;
          d->queued = true;
        }
        for (int i = 0; i < n; i++) EndLocked(d, d->ends[i], &out);
      }
    }
  }
  PostAll(out);
  if (err) return err;
  if ((flags & MCI_NOTIFY) && !arms) Post(params->callback, MCI_NOTIFY_SUCCESSFUL, id);
  return 0;
}

void MciNotifyEnd(MCIDEVICEID id, UINT code) {
  std::vector<Notice> out;
  {
    std::lock_guard<std::mutex> lock(TableLock);
    Device* d = FindLocked(id);
    if (!d) return;
    if (d->busy) {
      // A play ends once; a second end can only be of a play the command
      // started.
      if (d->endCount < 2) d->ends[d->endCount++] = code;
      return;
    }
    EndLocked(d, code, &out);
  }
  PostAll(out);
}

void MciNotifyNext(MCIDEVICEID ended, MCIDEVICEID next) {
  HWND w;
  {
    std::lock_guard<std::mutex> lock(TableLock);
    w = DisarmLocked(ended);
    Device* d = FindLocked(next);
    if (d && d->queued) {
      d->notifyWindow = d->queuedWindow;
      d->queuedWindow = 0;
      d->queued = false;
    }
  }
  Post(w, MCI_NOTIFY_SUCCESSFUL, ended);
}

int MciDeviceOpen(MCIDEVICEID id) {
  std::lock_guard<std::mutex> lock(TableLock);
  return FindLocked(id) != nullptr;
}

int MciDeviceCount() {
  std::lock_guard<std::mutex> lock(TableLock);
  return (int)Devices.size();
}

void MciReset() {
  std::vector<Device> open;
  {
    std::lock_guard<std::mutex> lock(TableLock);
    open.swap(Devices);
  }
  for (Device& d : open) d.kind->close(d.state);
}

// The project's own texts for the errors its devices give.
namespace {
struct ErrorText {
  MCIERROR code;
  const char* text;
};
const ErrorText ErrorTexts[] = {
    {0, "エラーはありません。"},
    {MCIERR_INVALID_DEVICE_ID, "無効なデバイス ID です。"},
    {MCIERR_UNRECOGNIZED_COMMAND, "このデバイスが受け付けないコマンドです。"},
    {MCIERR_HARDWARE, "デバイスが応答しません。ドライブにディスクが入っているか確認してください。"},
    {MCIERR_INVALID_DEVICE_NAME, "デバイスの種類が見つかりません。"},
    {MCIERR_OUT_OF_MEMORY, "メモリが足りないため、デバイスを使えません。"},
    {MCIERR_CANNOT_LOAD_DRIVER, "デバイスのドライバを準備できません。"},
    {MCIERR_MISSING_PARAMETER, "コマンドに必要な値が足りません。"},
    {MCIERR_UNSUPPORTED_FUNCTION, "このデバイスはその機能を持っていません。"},
    {MCIERR_FILE_NOT_FOUND, "ファイルが見つかりません。"},
    {MCIERR_DEVICE_NOT_READY, "デバイスの準備ができていません。ドライブにオーディオ CD が入っているか確認してください。"},
    {MCIERR_INTERNAL, "デバイスの内部でエラーが起きました。"},
    {MCIERR_OUTOFRANGE, "指定した位置がディスクまたはファイルの範囲を超えています。"},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "同時に指定できないフラグが指定されました。"},
    {MCIERR_DEVICE_TYPE_REQUIRED, "デバイスの種類を指定してください。"},
    {MCIERR_DUPLICATE_ALIAS, "その別名はすでに使われています。"},
    {MCIERR_BAD_TIME_FORMAT, "このデバイスでは使えない時間形式です。"},
    {MCIERR_INVALID_FILE, "ファイルの形式が正しくないか、壊れているため再生できません。"},
    {MCIERR_NULL_PARAMETER_BLOCK, "コマンドの値が渡されていません。"},
    {MCIERR_NONAPPLICABLE_FUNCTION, "今の状態ではそのコマンドは使えません。"},
    {MCIERR_FILENAME_REQUIRED, "ファイル名を指定してください。"},
    {MCIERR_SEQ_NOMIDIPRESENT, "MIDI を鳴らす音源がありません。"},
    {MCIERR_NO_WINDOW, "表示するウィンドウがありません。"},
    {MCIERR_FILE_READ, "ファイルを読み込めませんでした。"},
};
}  // namespace

BOOL mciGetErrorString(MCIERROR error, char* buffer, UINT size) {
  const char* text = "不明なエラーです。";
  BOOL known = 0;
  for (const ErrorText& e : ErrorTexts)
    if (e.code == error) text = e.text, known = 1;
  if (buffer && size > 0) {
    size_t n = std::min<size_t>(strlen(text), size - 1);
    // Never cut a double-byte character in half.
    size_t i = 0;
    while (i < n) {
      unsigned char c = (unsigned char)text[i];
      size_t w = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
      if (i + w > n) break;
      i += w;
    }
    memcpy(buffer, text, i);
    buffer[i] = 0;
  }
  return known;
}
