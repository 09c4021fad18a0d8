// A DDE client for the one service scripts talk to: "PROGMAN", the Program
// Manager, which here turns its group and item commands into freedesktop
// menu entries (see progman.h). Conversations with any other service fail
// to connect.
#pragma once
#include "platform/wintypes.h"

using HSZ = uint32_t;
using HCONV = uint32_t;
using HDDEDATA = uint32_t;

constexpr DWORD APPCMD_CLIENTONLY = 0x00000010;
constexpr int CP_WINANSI = 1004;
constexpr UINT XTYP_EXECUTE = 0x4050;
constexpr UINT DMLERR_NO_ERROR = 0;
constexpr UINT DMLERR_DLL_USAGE = 0x4004;

UINT DdeInitializeA(DWORD* instance, void* callback, DWORD command, DWORD reserved);
BOOL DdeUninitialize(DWORD instance);
HSZ DdeCreateStringHandleA(DWORD instance, const char* text, int codePage);
BOOL DdeFreeStringHandle(DWORD instance, HSZ handle);
HCONV DdeConnect(DWORD instance, HSZ service, HSZ topic, void* context);
BOOL DdeDisconnect(HCONV conversation);
// Only XTYP_EXECUTE is served: `data` is the command text with its NUL.
// A non-zero handle when the server accepted the command.
HDDEDATA DdeClientTransaction(const BYTE* data, DWORD length, HCONV conversation, HSZ item, UINT format, UINT type,
                              DWORD timeout, DWORD* result);
