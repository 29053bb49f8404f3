// Text helpers that read the settings store, the resource library or the file system.
#pragma once

#include "platform/sys/WinTypes.h"

// The setting (section and key named by resource ids of the resource library); when it is
// missing, the default (cut to size - 1 bytes on a character boundary).
void ReadSettingOrDefault(UINT section, UINT key, LPSTR out, int size, LPCSTR defaultText);
// The single stop character (resource string 1329; out holds 2 bytes) and the two stop
// characters at which a card field's value ends (resource string 1328; out holds 3 bytes).
void LoadStopChar(LPSTR out);
void LoadStopChars(LPSTR out);
// Copies the file, replacing an existing destination. TRUE only when the copy was made.
BOOL CopyFileOverwrite(LPCSTR source, LPCSTR destination);
