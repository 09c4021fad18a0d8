// Program Manager conversations; see progman.h.
#include "files/progman.h"

#include <cstring>

#include "platform/shell/dde.h"

// Sends one command string to the Program Manager as a DDE client. ProgmanExecute connects, runs
// the execute transaction, disconnects and uninitialises in that order, and the steps share the
// instance and conversation handles through these statics. The transaction's result alone decides
// the return value.
static DWORD DdeInstance;
static HCONV Conversation;

static void ProgmanConnect() {
  DdeInitializeA(&DdeInstance, nullptr, APPCMD_CLIENTONLY, 0);
  HSZ name = DdeCreateStringHandleA(DdeInstance, "PROGMAN", CP_WINANSI);
  Conversation = DdeConnect(DdeInstance, name, name, nullptr);
  DdeFreeStringHandle(DdeInstance, name);
}

static void ProgmanDisconnect() {
  DdeDisconnect(Conversation);
  Conversation = 0;
}

static HDDEDATA ProgmanTransaction(const char* data, HSZ item, UINT format, UINT type, DWORD timeout,
                                   DWORD* result) {
  // The length counts the terminating NUL.
  return DdeClientTransaction((const BYTE*)data, (DWORD)strlen(data) + 1, Conversation, item, format, type, timeout,
                              result);
}

int ProgmanExecute(const char* command) {
  // DdeInitializeA registers a new instance only when the id passed in is 0.
  DdeInstance = 0;
  ProgmanConnect();
  DWORD result = 0;
  HDDEDATA done = ProgmanTransaction(command, 0, 0, XTYP_EXECUTE, 10000, &result);
  ProgmanDisconnect();
  DdeUninitialize(DdeInstance);
  DdeInstance = 0;
  return done != 0;
}
