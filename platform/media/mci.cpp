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
  const MciKind* kind;
  void* state;
  HWND was, wasQueued;
  bool hadQueued;
  {
    // The new notice is armed (or queued) before the play starts, so a play
    // that ends at once, or starts at once at a seam, still reaches its
    // window.
    std::lock_guard<std::mutex> lock(TableLock);
    Device* d = FindLocked(id);
    if (!d) return MCIERR_INVALID_DEVICE_ID;
    kind = d->kind;
    state = d->state;
    was = d->notifyWindow;
    wasQueued = d->queuedWindow;
    hadQueued = d->queued;
    if (interrupts) {
      d->notifyWindow = armed;
      d->queuedWindow = 0;
      d->queued = false;
    } else if (queues) {
      d->queuedWindow = armed;
      d->queued = true;
    }
  }
  MCIERROR err = kind->command(state, id, command, flags, params);
  if (err) {
    if (interrupts || queues) {
      std::lock_guard<std::mutex> lock(TableLock);
      Device* d = FindLocked(id);
      if (d && interrupts && d->notifyWindow == armed) {
        d->notifyWindow = was;
        d->queuedWindow = wasQueued;
        d->queued = hadQueued;
      }
      if (d && queues && d->queued && d->queuedWindow == armed) {
        d->queuedWindow = wasQueued;
        d->queued = hadQueued;
      }
    }
    return err;
  }
  if (interrupts && was) Post(was, arms ? MCI_NOTIFY_SUPERSEDED : MCI_NOTIFY_ABORTED, id);
  // A queued play that will not start now, replaced or interrupted.
  if ((interrupts || queues) && hadQueued) Post(wasQueued, MCI_NOTIFY_ABORTED, id);
  if ((flags & MCI_NOTIFY) && !arms) Post(params->callback, MCI_NOTIFY_SUCCESSFUL, id);
  return 0;
}

void MciNotifyEnd(MCIDEVICEID id, UINT code) {
  HWND w, q = 0;
  bool queued = false;
  {
    std::lock_guard<std::mutex> lock(TableLock);
    w = DisarmLocked(id);
    // A play queued on the same device does not start after an end that
    // did not carry on into it.
    if (Device* d = FindLocked(id)) {
      queued = d->queued;
      q = d->queuedWindow;
      d->queued = false;
      d->queuedWindow = 0;
    }
  }
  Post(w, code, id);
  if (queued) Post(q, MCI_NOTIFY_ABORTED, id);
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
