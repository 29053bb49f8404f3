// What the vCard import asks of the card book: the book shows the open card file again after
// cards were appended to it, and the import's report and refusals are error boxes over the book.
// Fields the import cannot pair by name are paired in the card file's field-matching dialog.
#include "cardfile/ui/CardBookImportServices.h"

#include "cardfile/CardStrings.h"
#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardMatchFieldDialog.h"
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

void ShowImportNotice(const std::string& text) {
  const std::string caption = CardString(kStrAppName);
  MessageBox(LiveCardBook(), text.c_str(), caption.c_str(), MB_OK | MB_ICONINFORMATION);
}

void ShowImportReport(const std::string& text, bool skipped) {
  const std::string caption = CardString(kStrAppName);
  MessageBox(LiveCardBook(), text.c_str(), caption.c_str(), MB_OK | (skipped ? MB_ICONERROR : MB_ICONINFORMATION));
}

// The import's request in the card file's own form and back: the vCard is the incoming side.
bool MatchImportFields(exch::MatchFieldRequest& request) {
  FieldMatchRequest match;
  match.sourceNames = request.sourceNames;
  match.targetNames = request.targetNames;
  match.map = request.map;
  match.sourceCount = request.sourceCount;
  match.targetCount = request.targetCount;
  match.sourceTitle = request.title;
  match.targetTitle = request.fileName;
  if (!RunMatchFieldDialog(LiveCardBook(), match)) return false;
  request.map = match.map;
  return true;
}

}  // namespace

void InstallCardBookImportServices() {
  exch::CardBookServices& s = exch::CardBook();
  s.refreshCardBook = RefreshAfterImport;
  s.showMessage = ShowImportMessage;
  s.showNotice = ShowImportNotice;
  s.showReport = ShowImportReport;
  s.runMatchFieldDialog = MatchImportFields;
}

}  // namespace card
