// The settings store: registry keys and values, and profile (INI) files.
//
// Registry: every root (HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT, ...) maps to
// the user's own store, one human-readable UTF-8 file, ConfigFolder()/settings.ini, with one
// [key\path] section per key. It is read on first use and kept parsed while its identity stays
// the same (reads never need write access), and rewritten atomically after each change, or once
// at the end of a SettingsBatch; a value set to what it already holds changes nothing. Key and value
// names compare without case. Text crosses the API in the active code page.
//
// Profile files: a relative file name means that file in ConfigFolder(); an absolute one is
// that file. Sections and keys compare without case; comments and layout are kept on rewrite.
#pragma once

#include <string>

#include "platform/sys/WinTypes.h"

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000003u)))
#define HKEY_CURRENT_CONFIG (reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000005u)))

#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_MULTI_SZ 7u

#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_READ 0x20019u
#define KEY_WRITE 0x20006u
#define KEY_EXECUTE 0x20019u
#define KEY_ALL_ACCESS 0xF003Fu

#define REG_OPTION_NON_VOLATILE 0x0u
#define REG_OPTION_VOLATILE 0x1u
#define REG_CREATED_NEW_KEY 1u
#define REG_OPENED_EXISTING_KEY 2u

// Registry calls return ERROR_SUCCESS or an error code (LastError.h): ERROR_FILE_NOT_FOUND for a
// missing key or value, ERROR_MORE_DATA when a buffer is too small (the size needed is stored),
// ERROR_NO_MORE_ITEMS past the end of an enumeration, ERROR_INVALID_HANDLE for a bad key,
// ERROR_KEY_DELETED for a key deleted while open, ERROR_CANTWRITE when the store could not be
// written (the change stays in memory and is written with the next successful save).
LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM access,
                     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result);
// String values come back NUL-terminated, the NUL counted in *dataSize.
LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize);
// REG_SZ data is taken up to its first NUL; REG_DWORD needs exactly 4 bytes.
LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize);
// Sets a value of the subkey, made with its parents when missing, in one change of the store.
LONG RegSetKeyValueA(HKEY key, LPCSTR subKey, LPCSTR valueName, DWORD type, const void* data, DWORD dataSize);
LONG RegDeleteValueA(HKEY key, LPCSTR valueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise).
LONG RegDeleteKeyA(HKEY key, LPCSTR subKey);
// Deletes a key with everything under it (a null or empty subKey: everything under `key`).
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey);
// *nameSize: in, the buffer's size in bytes; out, the name's length without the NUL.
LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,
                   LPDWORD classSize, LPFILETIME lastWrite);
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize);
LONG RegCloseKey(HKEY key);
// Writes pending changes now.
LONG RegFlushKey(HKEY key);

// Null section: every section name; null key: every key of the section (each NUL-terminated,
// the list ending with a second NUL). Returns the bytes copied without the final NUL; size - 1
// (size - 2 for lists) when the buffer was too small. The text is cut without splitting a
// character.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size,
                               LPCSTR fileName);
// The value's leading number (decimal, or hexadecimal after "0x"); `defaultValue` when the key
// is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// Null key deletes the section; null value deletes the key. FALSE when the file could not be
// written (last error set).
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
// The same calls on the user's general profile, "win.ini" in the config folder.
DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, DWORD size);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue);
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

namespace sys {

// ConfigFolder()/settings.ini.
std::string SettingsFilePath();
// Where a profile file name leads (see above).
std::string ProfileFilePath(const char* fileName);
// Writes pending registry changes; false when the store cannot be written.
bool FlushSettings();
// Forgets the in-memory store and the profile files kept in memory (open key handles stay valid
// by path): the next call reads the files again, as after a restart. Pending changes are written
// first. For tests.
void ReloadSettingsForTest();

// While one lives, registry changes are kept in memory and written once when the last one ends
// (and at exit, should the program end first). Profile files too: each file a batch touches is
// parsed once, reads see the batch's changes, and each changed file is rewritten once, atomically.
class SettingsBatch {
 public:
  SettingsBatch();
  ~SettingsBatch();
  // Writes the changes held so far now; false when the registry store or any profile file could
  // not be written (what failed stays held and is tried again by the next commit or the end).
  bool Commit();
  // Forgets the profile changes not written yet (after a failed commit, so that the old files
  // stand as they were); the next reads see the files again.
  void AbandonProfileChanges();
  SettingsBatch(const SettingsBatch&) = delete;
  SettingsBatch& operator=(const SettingsBatch&) = delete;
};

// The profile half of SettingsBatch (internal to the settings store).
void BeginProfileBatch();
bool CommitProfileBatch();
bool EndProfileBatch();
void AbandonProfileBatch();
// Drops the profile files kept in memory (ReloadSettingsForTest).
void ForgetKnownProfiles();

}  // namespace sys
