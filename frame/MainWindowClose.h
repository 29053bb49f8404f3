// The close sequence of the main window: every step that can refuse comes first (the card
// files, the notes, the calendar, the overviews and the card file set's list), and only when
// all of them agreed are the lists and working files cleaned up and the window destroyed.
#pragma once

#include "platform/win/Windows.h"

namespace frame {

inline constexpr int kCloseReasonClose = 16;
inline constexpr int kCloseReasonEndSession = 17;

// 1 closed (or ready to end the session), 0 refused; the program keeps running with everything
// saved so far saved.
int MainWindowClose(HWND window, int reason);
int SaveBooksOnClose(int mode);
int SyncAllowsClose();
int DestroyMainWindow(HWND mainWindow);
// Whether the card file and notes code is saving several files in a row right now.
bool QuietSaving();
// Saving several files in a row: the card file and notes code saves without its per-file
// questions while one of these lives, and the flag clears on every way out.
struct QuietSavingScope {
  QuietSavingScope();
  ~QuietSavingScope();
  QuietSavingScope(const QuietSavingScope&) = delete;
  QuietSavingScope& operator=(const QuietSavingScope&) = delete;
};

}  // namespace frame
