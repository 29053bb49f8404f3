// The pane services the planner store's editor transfers call, answered by the calendar window:
// the protected head of the editor, the planner options and settings, and the panes' fonts.
#include <string>

#include "calendar/CalendarDrawing.h"
#include "calendar/CalendarState.h"
#include "calendar/PaneServices.h"
#include "calendar/rules/PlannerIni.h"
#include "frame/FrameState.h"
#include "store/HeadGlyphs.h"

int ProtectedPrefixLength(HWND editor) {
  if (frame::Frame().japanese) return 0;
  if (!editor || !IsWindow(editor)) return -1;
  char text[4800];
  const int n = GetWindowTextA(editor, text, sizeof text);
  if (n <= 0) return -1;
  return store::ProtectedHeadBytes(std::string_view(text, static_cast<std::size_t>(n)));
}

void PlannerIniPath(LPCSTR folder, std::string& outPath) { outPath = folder ? cal::PlannerIniPath(folder) : std::string(); }

int IniReadStringById(LPCSTR path, UINT sectionId, UINT keyId, LPSTR out, int size, int defaultId) {
  return cal::IniReadStringById(path ? path : "", sectionId, keyId, out, size, defaultId);
}

HFONT PaneTextFont(HWND) { return CalendarRowFont(false); }

HFONT PaneDoneFont(HWND) { return CalendarRowFont(true); }
