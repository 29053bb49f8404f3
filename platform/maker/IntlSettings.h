// Settings of the international library. Settings named by resource ids take their section and
// key names from the module's string resources; all of them live in the registry part of the
// settings store, under Software\Corvane\<application>\<version>\<section>, value <key>.
// Numbers are stored as decimal text; a missing setting gives the reader's default.
#pragma once

#include "platform/sys/WinTypes.h"

// The names passed to IntlStartup ("Halvern Desktop", "Version 1" unless told otherwise).
void IntlSetProduct(LPCSTR application, LPCSTR version);

// By resource id.
int IntlReadIntSetting(HINSTANCE module, UINT section, UINT key, int defaultValue);
BOOL IntlWriteIntSetting(HINSTANCE module, UINT section, UINT key, int value);
// Nonzero when present and a number in `radix` (0 or 10: decimal, "0x" hexadecimal too).
BOOL IntlReadNumberSetting(HINSTANCE module, UINT section, UINT key, int radix, LONG* out);
// Nonzero with the text (cut to size - 1 bytes on a character boundary); 0 and an empty buffer
// when missing.
BOOL IntlReadStringSetting(HINSTANCE module, UINT section, UINT key, LPSTR buffer, int size);
BOOL IntlWriteStringSetting(HINSTANCE module, UINT section, UINT key, LPCSTR text);

// By name.
BOOL IntlReadNamedString(LPSTR buffer, LPCSTR section, LPCSTR key, int size);
BOOL IntlWriteNamedString(LPCSTR section, LPCSTR key, LPCSTR text);
// The integer, or the default when missing; `out` (may be null) gets the same.
int IntlReadNamedInt(LPCSTR section, LPCSTR key, int defaultValue, int* out);
BOOL IntlWriteNamedInt(LPCSTR section, LPCSTR key, int value);

// Another product's setting (its application and version names). `size` bounds the buffer.
BOOL IntlReadAppString(LPSTR buffer, LPCSTR application, LPCSTR version, LPCSTR section, LPCSTR key, int size);
BOOL IntlWriteAppString(LPCSTR application, LPCSTR version, LPCSTR section, LPCSTR key, LPCSTR text);

// Registry values (value name null or "" = the key's default value).
BOOL IntlReadRegistryString(HKEY root, LPCSTR subkey, LPCSTR valueName, LPSTR buffer, int size);
BOOL IntlWriteRegistryInt(HKEY root, LPCSTR subkey, LPCSTR valueName, int value);
// Sets the key's default value, creating the key.
BOOL IntlWriteRegistryString(HKEY root, LPCSTR subkey, LPCSTR text);
