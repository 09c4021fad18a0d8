// The DDE client; see dde.h. Instances and conversations are plain counters:
// the only server lives in this process.
#include "platform/shell/dde.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/shell/progman.h"
#include "platform/kernel/sjis.h"

static DWORD NextInstance = 1;
static std::vector<std::string> Strings;  // string handle - 1 -> text
static HCONV OpenConversation = 0;

UINT DdeInitializeA(DWORD* instance, void*, DWORD, DWORD) {
  if (!instance) return DMLERR_DLL_USAGE;
  *instance = NextInstance++;
  return DMLERR_NO_ERROR;
}

// The instance is ignored, so ending one drops the string handles and the conversation of every
// other instance too.
BOOL DdeUninitialize(DWORD) {
  Strings.clear();
  OpenConversation = 0;
  return TRUE;
}

HSZ DdeCreateStringHandleA(DWORD, const char* text, int) {
  Strings.push_back(text ? text : "");
  return (HSZ)Strings.size();
}

// A handle is a position in Strings, so erasing one would shift the later handles; the text stays
// until DdeUninitialize.
BOOL DdeFreeStringHandle(DWORD, HSZ) { return TRUE; }

static bool IsProgman(HSZ h) { return h >= 1 && h <= Strings.size() && _mbsicmp(Strings[h - 1].c_str(), "PROGMAN") == 0; }

// Connecting again gives the same handle 1, so a single DdeDisconnect ends it for all holders.
HCONV DdeConnect(DWORD, HSZ service, HSZ topic, void*) {
  if (!IsProgman(service) || !IsProgman(topic)) return 0;
  OpenConversation = 1;
  return OpenConversation;
}

BOOL DdeDisconnect(HCONV conversation) {
  if (conversation == 0 || conversation != OpenConversation) return FALSE;
  OpenConversation = 0;
  return TRUE;
}

HDDEDATA DdeClientTransaction(const BYTE* data, DWORD length, HCONV conversation, HSZ, UINT, UINT type, DWORD,
                              DWORD* result) {
  if (result) *result = 0;
  if (conversation == 0 || conversation != OpenConversation || type != XTYP_EXECUTE || !data || length == 0) return 0;
  std::string command((const char*)data, length);
  // Cuts at the first NUL within length: "[ExitProgman]" sent as 14 bytes becomes 13 characters,
  // and data without a NUL stays whole.
  command.resize(strnlen(command.c_str(), command.size()));
  // Commands run before a failing one keep their effect, though the whole transaction returns 0.
  if (!ProgmanServe(command.c_str())) return 0;
  if (result) *result = 1;
  return 1;
}
