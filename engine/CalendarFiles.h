// The schedule store's two files as the slot engine opens them: the data file (made with an
// empty directory when missing) and its journal (made empty when missing).
#pragma once

#include <string>

#include "store/StoreIo.h"

// 1, or -2 when either file cannot be opened or made.
int OpenCalendarFiles(const std::string& basePath, store::StoreIo* data, store::StoreIo* journal);
// 1 when the data file carries the current tag, 0 for an unrecognised header or no file. The
// older forms were converted when the open store opened the file (the store's older-form hook);
// a header still not current here is one that no converter could take, and reads as no days.
int CalendarFileOpen(store::StoreIo* data);
