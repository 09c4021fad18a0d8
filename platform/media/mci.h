// The media control layer: devices opened by a type name ("cdaudio",
// "sequencer", the movie types), driven by numbered commands with flags, and
// an end-of-play notice posted to a window as MM_MCINOTIFY (wParam the
// notice code, lParam the device id). Numbers are the classic ones, since
// scripts keep the error codes and callers test the notice codes.
//
//   MciParams p;
//   p.deviceType = "sequencer";
//   p.element = "G:\\GAME\\BGM\\TITLE.MID";
//   if (mciSendCommand(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT | MCI_WAIT, &p) == 0) {
//     MCIDEVICEID id = p.deviceId;
//     MciParams play;
//     play.callback = mainWindow;
//     mciSendCommand(id, MCI_PLAY, MCI_NOTIFY, &play);  // MM_MCINOTIFY(1, id) at the end
//   }
//
// Device kinds. A kind is a record of three functions (open, command,
// close) and its type name; the layer owns ids, aliases and notices, the
// kind owns what plays. To add a kind, define its `MciKind` in the kind's
// own file and add one `MciRegisterKind` line to `MciRegisterKinds` in
// platform/media/mci_kinds.cpp (a static library drops self-registering
// files, so the list is explicit).
//
// Notices. A play with MCI_NOTIFY arms the device's notice for the callback
// window; the kind calls `MciNotifyEnd` when the play ends by itself (any
// thread). The layer posts MCI_NOTIFY_SUPERSEDED when another play with
// MCI_NOTIFY replaces an armed one, MCI_NOTIFY_ABORTED when a stop, pause,
// seek, play without notice or close interrupts it, and
// MCI_NOTIFY_SUCCESSFUL at once for any other command that succeeds with
// MCI_NOTIFY. A failed command posts nothing and disarms nothing. A seam
// or an end the kind reports while a play, stop, pause, seek or queued play
// runs belongs to the plays that ran before it: a seam is taken at once,
// and ends wait for the command's outcome (of a play that succeeded, one
// end alone is taken as the new play's).
//
// Queued plays. MCI_PLAY with MCI_PLAY_QUEUED (this layer's own flag) does
// not interrupt anything: the kind keeps the play until the play now running
// on its stream ends by itself, then starts it with no gap between the two
// (the way repeated music is joined). Its notice waits in the device's
// queued slot; the kind calls `MciNotifyNext` at the seam, which posts
// MCI_NOTIFY_SUCCESSFUL for the play that ended and arms the queued notice.
// A queued play that never starts (its device is stopped, paused, seeked,
// played again or closed, its device's play ends without carrying on into
// it, or another queued play replaces it) posts MCI_NOTIFY_ABORTED. So
// every play with MCI_NOTIFY that a device accepts posts exactly one
// notice. A kind refuses the flag while nothing plays on its stream
// (MCIERR_NONAPPLICABLE_FUNCTION); kinds without a stream refuse it always.
//
// Commands run at once; MCI_WAIT is accepted and changes nothing, since no
// command here blocks on a play.
//
// Threads: kinds may call `MciNotifyEnd` from a mixer fill or a reader
// thread. The layer holds no lock of its own while it calls a kind, so a
// kind may use the mixer from its commands.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

using MCIERROR = DWORD;
using MCIDEVICEID = UINT;

// Commands.
constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_SEEK = 0x0807;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_PAUSE = 0x0809;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;
constexpr UINT MCI_WINDOW = 0x0841;
constexpr UINT MCI_PUT = 0x0842;
constexpr UINT MCI_WHERE = 0x0843;
constexpr UINT MCI_RESUME = 0x0855;

// Flags common to every command.
constexpr DWORD MCI_NOTIFY = 0x1;
constexpr DWORD MCI_WAIT = 0x2;
constexpr DWORD MCI_FROM = 0x4;
constexpr DWORD MCI_TO = 0x8;
constexpr DWORD MCI_TRACK = 0x10;
// MCI_OPEN.
constexpr DWORD MCI_OPEN_SHAREABLE = 0x100;
constexpr DWORD MCI_OPEN_ELEMENT = 0x200;
constexpr DWORD MCI_OPEN_ALIAS = 0x400;
constexpr DWORD MCI_OPEN_TYPE = 0x2000;
constexpr DWORD MCI_ANIM_OPEN_WS = 0x10000;
constexpr DWORD MCI_ANIM_OPEN_PARENT = 0x20000;
// MCI_SET.
constexpr DWORD MCI_SET_TIME_FORMAT = 0x400;
// MCI_STATUS.
constexpr DWORD MCI_STATUS_ITEM = 0x100;
constexpr DWORD MCI_STATUS_LENGTH = 1;
constexpr DWORD MCI_STATUS_POSITION = 2;
constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 3;
constexpr DWORD MCI_STATUS_MODE = 4;
constexpr DWORD MCI_STATUS_MEDIA_PRESENT = 5;
constexpr DWORD MCI_STATUS_TIME_FORMAT = 6;
constexpr DWORD MCI_STATUS_READY = 7;
constexpr DWORD MCI_STATUS_CURRENT_TRACK = 8;
// Modes (MCI_STATUS_MODE).
constexpr DWORD MCI_MODE_NOT_READY = 524;
constexpr DWORD MCI_MODE_STOP = 525;
constexpr DWORD MCI_MODE_PLAY = 526;
constexpr DWORD MCI_MODE_PAUSE = 529;
constexpr DWORD MCI_MODE_OPEN = 530;
// Time formats.
constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
constexpr DWORD MCI_FORMAT_MSF = 2;
constexpr DWORD MCI_FORMAT_FRAMES = 3;
constexpr DWORD MCI_FORMAT_TMSF = 10;
// Movie windows and placement.
constexpr DWORD MCI_DGV_RECT = 0x10000;
constexpr DWORD MCI_DGV_PUT_SOURCE = 0x20000;
constexpr DWORD MCI_DGV_PUT_DESTINATION = 0x40000;
constexpr DWORD MCI_DGV_PUT_WINDOW = 0x200000;
constexpr DWORD MCI_DGV_PUT_CLIENT = 0x400000;
constexpr DWORD MCI_MCIAVI_PLAY_WINDOW = 0x01000000;
constexpr DWORD MCI_MCIAVI_PLAY_FULLSCREEN = 0x02000000;
// MCI_PLAY: start when the running play ends (see "Queued plays" above).
constexpr DWORD MCI_PLAY_QUEUED = 0x40000000;

// Notice codes (wParam of MM_MCINOTIFY).
constexpr UINT MCI_NOTIFY_SUCCESSFUL = 1;
constexpr UINT MCI_NOTIFY_SUPERSEDED = 2;
constexpr UINT MCI_NOTIFY_ABORTED = 4;
constexpr UINT MCI_NOTIFY_FAILURE = 8;

// Errors (0 is success).
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
constexpr MCIERROR MCIERR_HARDWARE = 262;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
constexpr MCIERROR MCIERR_OUT_OF_MEMORY = 264;
constexpr MCIERROR MCIERR_CANNOT_LOAD_DRIVER = 266;
constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = 274;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
constexpr MCIERROR MCIERR_DEVICE_NOT_READY = 276;
constexpr MCIERROR MCIERR_INTERNAL = 277;
constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
constexpr MCIERROR MCIERR_FLAGS_NOT_COMPATIBLE = 284;
constexpr MCIERROR MCIERR_DEVICE_TYPE_REQUIRED = 287;
constexpr MCIERROR MCIERR_DUPLICATE_ALIAS = 289;
constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
constexpr MCIERROR MCIERR_INVALID_FILE = 296;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = 297;
constexpr MCIERROR MCIERR_NONAPPLICABLE_FUNCTION = 302;
constexpr MCIERROR MCIERR_FILENAME_REQUIRED = 304;
constexpr MCIERROR MCIERR_SEQ_NOMIDIPRESENT = 343;
constexpr MCIERROR MCIERR_NO_WINDOW = 346;
constexpr MCIERROR MCIERR_FILE_READ = 348;

// Positions: TMSF packs track, minutes, seconds, frames from the low byte
// up; MSF packs minutes, seconds, frames. 75 frames make a second.
inline DWORD MciMakeTmsf(DWORD t, DWORD m, DWORD s, DWORD f) { return t | m << 8 | s << 16 | f << 24; }
inline DWORD MciMakeMsf(DWORD m, DWORD s, DWORD f) { return m | s << 8 | f << 16; }
inline DWORD MciTmsfTrack(DWORD v) { return v & 0xFF; }
inline DWORD MciTmsfMinute(DWORD v) { return v >> 8 & 0xFF; }
inline DWORD MciTmsfSecond(DWORD v) { return v >> 16 & 0xFF; }
inline DWORD MciTmsfFrame(DWORD v) { return v >> 24 & 0xFF; }
inline DWORD MciMsfMinute(DWORD v) { return v & 0xFF; }
inline DWORD MciMsfSecond(DWORD v) { return v >> 8 & 0xFF; }
inline DWORD MciMsfFrame(DWORD v) { return v >> 16 & 0xFF; }

// One parameter record serves every command; each command reads the
// fields its flags name and leaves the rest alone.
struct MciParams {
  HWND callback = 0;  // MCI_NOTIFY: the window that gets the notice
  // MCI_OPEN (in): type name, element (a Windows-form Shift-JIS path, or a
  // drive such as "D:"), alias; window style and parent of a movie window.
  const char* deviceType = nullptr;
  const char* element = nullptr;
  const char* alias = nullptr;
  DWORD style = 0;
  HWND parent = 0;
  MCIDEVICEID deviceId = 0;  // MCI_OPEN (out)
  DWORD from = 0, to = 0;    // MCI_PLAY, MCI_SEEK (in the device's time format)
  DWORD timeFormat = 0;      // MCI_SET
  DWORD item = 0, track = 0; // MCI_STATUS (in)
  DWORD result = 0;          // MCI_STATUS (out)
  RECT rect{};               // MCI_PUT, MCI_WHERE: left, top, width, height
};

// Sends a command; 0 or an MCIERR_ code. MCI_OPEN ignores `id` and gives
// the new device's id in params->deviceId (ids fit the notice's low word).
MCIERROR mciSendCommand(MCIDEVICEID id, UINT command, DWORD flags, MciParams* params);
// The project's own text for an error code, Shift-JIS, cut to `size` bytes
// with its NUL. 1 for a known code, else 0 and a text saying the code is
// unknown.
BOOL mciGetErrorString(MCIERROR error, char* buffer, UINT size);

// A device kind (see the top of this file).
struct MciKind {
  const char* type;  // compared without regard to case
  // Makes a device for params (element, style, parent...); *device is the
  // kind's own record, handed back to command and close. 0 or an error.
  MCIERROR (*open)(MCIDEVICEID id, DWORD flags, const MciParams& params, void** device);
  // Every command but MCI_OPEN and MCI_CLOSE. 0 or an error.
  MCIERROR (*command)(void* device, MCIDEVICEID id, UINT command, DWORD flags, MciParams* params);
  // Stops and frees the device; no MciNotifyEnd for it may follow.
  void (*close)(void* device);
};
void MciRegisterKind(const MciKind* kind);
// The kinds this build has (platform/media/mci_kinds.cpp); the layer calls
// it once, before the first open.
void MciRegisterKinds();

// A play of device `id` ended by itself: posts `code` (MCI_NOTIFY_SUCCESSFUL,
// or MCI_NOTIFY_FAILURE when the device could not go on) to the armed
// callback and disarms it. Nothing when no notice is armed or the device is
// gone. Any thread.
void MciNotifyEnd(MCIDEVICEID id, UINT code);
// The play of device `ended` ended by itself and the play queued on device
// `next` (the same device or another of the kind) started in its place:
// posts MCI_NOTIFY_SUCCESSFUL for `ended` and arms the queued notice of
// `next`. Any thread.
void MciNotifyNext(MCIDEVICEID ended, MCIDEVICEID next);
// 1 while device `id` is open.
int MciDeviceOpen(MCIDEVICEID id);
// Open devices (tests).
int MciDeviceCount();
// Closes every device, without notices; the kinds stay (HeadlessReset).
void MciReset();
