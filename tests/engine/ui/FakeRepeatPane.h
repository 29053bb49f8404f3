// The calendar panes as the repeat dialog tests want them: a current entry, a selected slot, a
// default entry length, and the dialog registered as the calendar's open dialog.
#pragma once

#include <string>

#include "calendar/PaneServices.h"

struct FakeRepeatPane {
  int kind = 0;
  std::string text;
  DWORD flags = kUnsetPackedWord;
  DWORD time = kUnsetPackedWord;
  int selectedSlot = -1;
  int defaultLength = 60;
  int editing = 0;
  HWND openDialog = nullptr;
  int soundsPlayed = 0;
};

FakeRepeatPane& TheFakeRepeatPane();
