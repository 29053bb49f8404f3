// Command 152: the cardfile tabs put in another order (dialog 1054); and the choice of the field
// that holds a card's phone number, which the card file's header records (dialog 1057).
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace card {

// With fewer than two cardfiles nothing happens. 1 when the tabs were reordered.
int ReorderCardfilesCommand(HWND owner);
INT_PTR CALLBACK ReorderCardfileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The phone field of the open cardfile: the dialog lists its fields with the current phone field
// (or the first) selected; OK records the choice in the header. The chosen row, or -1.
int ChoosePhoneField(HWND owner);
INT_PTR CALLBACK SelectPhoneFieldDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// Test hook: called once dialog 1054 or 1057 shows.
void SetOrderDialogShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
