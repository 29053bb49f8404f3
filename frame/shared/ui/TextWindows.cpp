/*
 * Answers questions about keys and windows by asking Windows directly, and keeps no state of its
 * own. The class tests build on each other: the two edit tests fetch a class name from the
 * resource library and hand it to IsWindowOfClass, and GetEditSelection runs both before it sends
 * an edit message. The selection is cut from a copy of the whole window text, so its cost grows
 * with the text.
 */
#include "frame/shared/ui/TextWindows.h"

#include "frame/shared/TextParse.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/Controls.h"

#include <strings.h>

#include <string>

namespace {

// Class names are compared over at most this many characters, as the class-name buffer holds.
constexpr int kClassNameRoom = 48;

// A class name of the resource library; the built-in name when the library cannot give it, so
// that edit windows are still recognised.
std::string ClassNameFromResources(UINT id, const char* fallback) {
  char name[kClassNameRoom] = {};
  if (LoadStringA(GetModuleHandleA("uitext.dll"), id, name, kClassNameRoom) <= 0) return fallback;
  return name;
}

}  // namespace

BOOL IsKeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0 ? TRUE : FALSE; }

BOOL IsWindowOfClass(HWND window, LPCSTR className) {
  if (!className || !IsWindow(window)) return FALSE;
  char name[kClassNameRoom] = {};
  if (GetClassNameA(window, name, kClassNameRoom) <= 0) return FALSE;
  return strcasecmp(name, className) == 0 ? TRUE : FALSE;
}

BOOL IsEditControl(HWND window) {
  return IsWindowOfClass(window, ClassNameFromResources(RID_STRING(1047), WC_EDIT).c_str());
}

BOOL IsRichEditControl(HWND window) {
  return IsWindowOfClass(window, ClassNameFromResources(RID_STRING(1053), "RichEdit20A").c_str());
}

BOOL GetEditSelection(HWND window, LPSTR out, int length) {
  if (!out || length <= 0) return FALSE;
  if (!IsEditControl(window) && !IsRichEditControl(window)) return FALSE;
  DWORD start = 0, end = 0;
  SendMessageA(window, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Equal ends mean a bare caret, which counts as no selection.
  if (end <= start) return FALSE;
  int textLength = GetWindowTextLengthA(window);
  if (textLength <= 0) return FALSE;
  std::string text(static_cast<size_t>(textLength) + 1, '\0');
  int got = GetWindowTextA(window, text.data(), textLength + 1);
  // The start must lie inside the text really read, since substr throws for a start past the end.
  // The end is only cut back: start 3, end 20 and 10 bytes read give 7 bytes.
  if (got <= 0 || start >= static_cast<DWORD>(got)) return FALSE;
  if (end > static_cast<DWORD>(got)) end = static_cast<DWORD>(got);
  std::string selected = text.substr(start, end - start);
  CopyBytesDbcsSafe(out, selected.c_str(), length);
  return TRUE;
}
