/*
 * Runs the modal boxes of the world clock and loads their texts from one resource library. Each
 * dialog procedure receives a pointer to an object on its caller's stack with WM_INITDIALOG, keeps
 * it in DWLP_USER and writes the result there before EndDialog. For a city, the search text goes
 * through MatchingCities, which gives the rows and a parallel list of database indexes; the chosen
 * row leads through that list back to a record.
 */
#include "platform/maker/ui/WorldClockDialogs.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "platform/maker/TimeLibrary.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/ResourceLoaders.h"
#include "platform/win/Controls.h"
#include "platform/win/Dialogs.h"

namespace zn {
namespace {

constexpr int kSearchEdit = 6061, kCityList = 6062, kCityLabel = 6065, kNameEdit = 6066, kShowName = 6067;

// The library is loaded on first use and kept for the life of the program. A failed load is
// remembered as null and not tried again.
HINSTANCE Texts() {
  static HINSTANCE resources = LoadLibraryA("uitext.dll");
  return resources;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 would be as plain char. Which of those letters change depends on the C locale.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Lives on ChooseCity's stack while the box is open. shown[n] is the database index of list row n;
// chosen stays -1 until a row is accepted.
struct Chooser {
  UINT captionId = 0;
  std::vector<int> shown;
  int chosen = -1;
};

// Runs once at the start and again on each change of the search field. Row n must stay the city
// shown[n], so the list box must keep the order in which strings are added and not sort them
// itself.
void FillCityList(HWND dialog, Chooser& chooser) {
  char search[64] = {};
  GetDlgItemTextA(dialog, kSearchEdit, search, sizeof search);
  const std::vector<std::string> texts = MatchingCities(search, &chooser.shown);
  HWND list = GetDlgItem(dialog, kCityList);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& t : texts) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
  // The first match is selected so that OK takes it without a click; -1 clears the selection when
  // nothing matches.
  SendMessageA(list, LB_SETCURSEL, texts.empty() ? static_cast<WPARAM>(-1) : 0, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Chooser* chooser = reinterpret_cast<Chooser*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      chooser = reinterpret_cast<Chooser*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetWindowTextA(dialog, LoadClockText(chooser->captionId).c_str());
      SendDlgItemMessageA(dialog, kSearchEdit, EM_LIMITTEXT, 40, 0);
      FillCityList(dialog, *chooser);
      return TRUE;
    case WM_COMMAND:
      // Dialogs receive some messages before WM_INITDIALOG, when DWLP_USER is still zero.
      if (!chooser) return FALSE;
      if (LOWORD(wParam) == kSearchEdit && HIWORD(wParam) == EN_CHANGE) {
        FillCityList(dialog, *chooser);
        return TRUE;
      }
      if (LOWORD(wParam) == IDOK || (LOWORD(wParam) == kCityList && HIWORD(wParam) == LBN_DBLCLK)) {
        const LRESULT at = SendDlgItemMessageA(dialog, kCityList, LB_GETCURSEL, 0, 0);
        // With no selection LB_GETCURSEL gives LB_ERR, which is negative, so an empty list beeps
        // and the box stays open.
        if (at < 0 || at >= static_cast<LRESULT>(chooser->shown.size())) {
          MessageBeep(0);
          return TRUE;
        }
        chooser->chosen = chooser->shown[static_cast<std::size_t>(at)];
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK NameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Clock* clock = reinterpret_cast<Clock*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      clock = reinterpret_cast<Clock*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetDlgItemTextA(dialog, kCityLabel, (clock->city + ", " + clock->region).c_str());
      // 61 characters and the terminating zero make the 62 bytes that IDOK reads back.
      SendDlgItemMessageA(dialog, kNameEdit, EM_LIMITTEXT, 61, 0);
      SetDlgItemTextA(dialog, kNameEdit, clock->display.c_str());
      CheckDlgButton(dialog, kShowName, clock->showDisplay ? BST_CHECKED : BST_UNCHECKED);
      return TRUE;
    case WM_COMMAND:
      if (!clock) return FALSE;
      if (LOWORD(wParam) == IDOK) {
        char name[64] = {};
        GetDlgItemTextA(dialog, kNameEdit, name, 62);
        // An empty name is accepted and stored as it is.
        clock->display = name;
        clock->showDisplay = IsDlgButtonChecked(dialog, kShowName) == BST_CHECKED;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

// Deleted and nameless records are left out, and an empty search matches all the others. For
// example "ON" becomes "on" and finds both "London" by name and a city whose region is "Ontario".
std::vector<std::string> MatchingCities(const std::string& search, std::vector<int>* indexes) {
  const std::vector<CityRecord>& cities = AllCities();
  const std::string needle = Lower(search);
  std::vector<int> found;
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const std::uint8_t* c = cities[i].data();
    if (CityDeleted(c) || CityName(c).empty()) continue;
    if (needle.empty() || Lower(CityName(c)).find(needle) != std::string::npos ||
        Lower(CityRegion(c)).find(needle) != std::string::npos)
      found.push_back(static_cast<int>(i));
  }
  auto text = [&cities](int i) { return CityName(cities[static_cast<std::size_t>(i)].data()) + ", " + CityRegion(cities[static_cast<std::size_t>(i)].data()); };
  // Sorting by the whole text puts cities of the same name in order of region; equal texts keep
  // their database order.
  std::stable_sort(found.begin(), found.end(), [&](int a, int b) { return Lower(text(a)) < Lower(text(b)); });
  std::vector<std::string> texts;
  texts.reserve(found.size());
  for (int i : found) texts.push_back(text(i));
  // The indexes are moved out last because the texts are built from them, which also keeps both
  // lists in the same order.
  if (indexes) *indexes = std::move(found);
  return texts;
}

// The result points into the vector of AllCities and is not the caller's to free.
const CityRecord* ChooseCity(HWND owner, UINT captionId) {
  Chooser chooser;
  chooser.captionId = captionId;
  if (DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(6060)), owner, ChooserProc, reinterpret_cast<LPARAM>(&chooser)) != IDOK)
    return nullptr;
  const std::vector<CityRecord>& cities = AllCities();
  if (chooser.chosen < 0 || chooser.chosen >= static_cast<int>(cities.size())) return nullptr;
  return &cities[static_cast<std::size_t>(chooser.chosen)];
}

bool EditClockName(HWND owner, Clock& clock) {
  // The box works on a copy, so that cancelling leaves the caller's clock untouched. OK returns
  // true even when nothing was changed.
  Clock edited = clock;
  if (DialogBoxParamA(Texts(), MAKEINTRESOURCEA(RID_DIALOG(6064)), owner, NameProc, reinterpret_cast<LPARAM>(&edited)) != IDOK)
    return false;
  clock = edited;
  return true;
}

// The zeroed buffer makes a string that cannot be loaded come back empty; longer texts are cut at
// 511 bytes.
std::string LoadClockText(UINT id) {
  char text[512] = {};
  LoadStringA(Texts(), id, text, sizeof text);
  return text;
}

int ClockMessage(HWND owner, UINT textId, UINT style, const char* insert) {
  std::string text = LoadClockText(textId);
  // Only the first "%s" is replaced, by plain text replacement, so percent signs in the insert
  // have no special meaning. Without an insert the text stays as loaded.
  if (insert)
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, insert);
  return MessageBoxA(owner, text.c_str(), LoadClockText(RID_STRING(6079)).c_str(), MB_OK | style);
}

int ClockTextBox(HWND owner, const std::string& text, UINT captionId) {
  return MessageBoxA(owner, text.c_str(), LoadClockText(captionId).c_str(), MB_OK | MB_ICONASTERISK);
}

}  // namespace zn
