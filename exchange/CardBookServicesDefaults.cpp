// The card book's services before a card book window exists (the import still appends to the
// open card file): nothing is repainted, messages are not shown and the field-matching dialog is
// cancelled. The card book plugs in its repaint, message boxes and field-matching dialog when it
// is made (cardfile/ui/CardBookImportServices.cpp).
#include "exchange/CardBookServices.h"

namespace exch {

namespace {
CardBookServices Defaults() {
  CardBookServices s;
  s.runMatchFieldDialog = [](MatchFieldRequest&) { return false; };
  s.refreshCardBook = [] {};
  s.showMessage = [](const std::string&) {};
  s.showNotice = [](const std::string&) {};
  s.showReport = [](const std::string& text, bool) { CardBook().showMessage(text); };
  return s;
}
}  // namespace

CardBookServices& CardBook() {
  static CardBookServices services = Defaults();
  return services;
}

void ResetCardBook() { CardBook() = Defaults(); }

}  // namespace exch
