// The registry: keys and values in the classic vocabulary, kept in a
// per-user store ($XDG_CONFIG_HOME/tarvi/registry.reg, REGEDIT4 text). Every
// change rewrites the store atomically under a lock file, and every call
// first re-reads it when another process changed it, so two programs see
// each other's writes. Key and value names compare ignoring case (the
// Shift-JIS way); an empty or null value name is the key's default value.
#pragma once
#include <string>
#include "platform/wintypes.h"

// Key handles are small numbers; the seven roots are predefined.
using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Results are error codes: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND (no such key
// or value), ERROR_INVALID_HANDLE, ERROR_MORE_DATA (buffer too small; the
// size needed is stored), ERROR_KEY_DELETED (the handle's key is gone),
// ERROR_ACCESS_DENIED (a root, or a key with subkeys, cannot be deleted),
// ERROR_CANTWRITE (the store could not be written).
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, const char* keyClass, DWORD options,
                     DWORD access, void* security, HKEY* result, DWORD* disposition);
LONG RegCloseKey(HKEY key);
// With `data` null only the type and size are reported.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
LONG RegDeleteValueA(HKEY key, const char* valueName);
// Deletes a key without subkeys (an empty `subKey` names `key` itself).
LONG RegDeleteKeyA(HKEY key, const char* subKey);

// The store's host path (for tests and diagnostics).
std::string RegistryFilePath();
// Where a store with lines the reader could not read is kept, whole, when
// it is first rewritten.
std::string DamagedRegistryFilePath();
