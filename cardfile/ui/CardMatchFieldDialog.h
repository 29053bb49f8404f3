// The field-matching dialog (1047): the user pairs the incoming fields with the cardfile's.
#pragma once

#include <functional>

#include "cardfile/CardFieldMatch.h"
#include "platform/win/Windows.h"

namespace card {

// Applies the remembered pairs and, when the pairing is still incomplete, shows the dialog.
// 1 to go on (the request's map holds the pairing), 0 when the user cancelled.
int RunMatchFieldDialog(HWND owner, FieldMatchRequest& request);
INT_PTR CALLBACK MatchFieldDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Test hook: called once the dialog shows.
void SetMatchFieldDialogShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
