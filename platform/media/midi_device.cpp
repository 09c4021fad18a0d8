// The "sequencer" device; no drive is offered yet.
#include "platform/media/mci.h"

static MCIERROR Open(MCIDEVICEID, DWORD, const MciParams&, void**) { return MCIERR_DEVICE_NOT_READY; }
static MCIERROR Command(void*, MCIDEVICEID, UINT, DWORD, MciParams*) { return MCIERR_UNSUPPORTED_FUNCTION; }
static void Close(void*) {}

extern const MciKind SequencerKind = {"sequencer", Open, Command, Close};
