// The purge dialog (template 202) and the search dialog (template 203) with the search kept for
// the rest of the run.
#pragma once

#include <string>
#include <vector>

#include "calendar/files/CalendarSearch.h"
#include "platform/maker/TimeTypes.h"
#include "platform/win/Windows.h"

struct PurgeChoice {
  TimeValue start = 0;
  TimeValue end = 0;
  int kinds = 0;  // 0x1 schedule, 0x10 calls, 0x100 day list, 0x1000 to-do lists
};

// The last search: its query, its result lines and the line gone to last.
struct SearchDlgState {
  calfiles::SearchQuery query;
  std::vector<calfiles::SearchHit> hits;
  int lastGoneTo = 0;
  bool kept = false;
};
SearchDlgState& KeptSearch();

INT_PTR CALLBACK PurgeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SearchDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
