// Command 403: the card entry form. Rows of the cardfile's fields (name and default value), ten
// at a time; each OK stores one new card and empties the form, up to 100 cards in one run.
#pragma once

#include <functional>

#include "platform/win/Windows.h"

namespace card {

// 1 when the form ran and closed with its cards stored (cards added before a Cancel stay).
int AddCardsWithForm(HWND owner);
INT_PTR CALLBACK CardEntryForm(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
// Test hook: called once the form shows.
void SetEntryFormShownForTest(std::function<void(HWND dialog)> shown);

}  // namespace card
