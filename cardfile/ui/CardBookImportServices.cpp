// What the vCard import asks of the card book: the book shows the open card file again after
// cards were appended to it, and the import's report and refusals are error boxes over the book.
// The field-matching dialog is not plugged in here (see exchange/CardBookServicesPlaceholder.cpp).
#include "cardfile/ui/CardBookImportServices.h"

#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardBook.h"
#include "exchange/CardBookServices.h"
#include "platform/win/Windows.h"

namespace card {
namespace {

constexpr unsigned kStrAppName = 45;

HWND LiveCardBook() {
  HWND book = CardBookWindow();
  return book && IsWindow(book) ? book : nullptr;
}

// Without a card book there is nothing on screen to bring up to date.
void RefreshAfterImport() {
  if (LiveCardBook()) RefreshCardBook();
}

void ShowImportMessage(const std::string& text) {
  const std::string caption = CardString(kStrAppName);
  MessageBox(LiveCardBook(), text.c_str(), caption.c_str(), MB_OK | MB_ICONHAND);
}

}  // namespace

void InstallCardBookImportServices() {
  exch::CardBookServices& s = exch::CardBook();
  s.refreshCardBook = RefreshAfterImport;
  s.showMessage = ShowImportMessage;
}

}  // namespace card
